/*
 * Describes one plug-in parameter: its range, step, default, display texts and the value held in
 * mValue. Every Init call fills all the fields, but sets the type only while it is still none, so
 * the Bool, Enum and Int forms keep their own type as they pass down to InitDouble. A shape object
 * maps values to and from the 0..1 range that hosts and the page use. Constrain rounds a value to
 * the step and clamps it. GetJSON writes the description the page receives.
 */
#include "IParam.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "NumberText.h"

namespace {

// Copies at most kMaxTextLen characters and always terminates; a null source gives an empty text.
void CopyText(char (&dst)[IParam::kMaxTextLen + 1], const char* src) {
    const size_t n = src ? std::min(std::strlen(src), size_t(IParam::kMaxTextLen)) : 0;
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// The 1e-9 tolerance lets a product such as 0.1 * 10, which misses a whole number by rounding,
// still count as whole.
bool IsWhole(double x) { return std::fabs(x - std::round(x)) < 1e-9; }

// Each piece of the description goes through a bounded buffer, as the page protocol allows.
template <class... Args>
void AppendFormatted(std::string& out, const char* fmt, Args... args) {
    char buf[8192];
    // snprintf returns the length the text would have had, so the append is capped at what fits. A
    // piece longer than 8191 characters is cut, and an error (a negative result) appends nothing.
    const int n = std::snprintf(buf, sizeof buf, fmt, args...);
    if (n > 0) out.append(buf, std::min(size_t(n), sizeof buf - 1));
}

}  // namespace

double IParam::ShapeLinear::NormalizedToValue(double normalized, const IParam& param) const {
    // For example, min 20 and range 100 give 70 for a normalized 0.5.
    return param.GetMin() + normalized * param.GetRange();
}

double IParam::ShapeLinear::ValueToNormalized(double value, const IParam& param) const {
    return (value - param.GetMin()) / param.GetRange();
}

void IParam::ShapeExp::Init(const IParam& param) {
    // Stores log(min) and log(max/min), so a value is exp(n * mMul + mAdd). For example, min 20
    // and max 20000 at n = 0.5 give 20 * sqrt(1000), about 632. A min of zero or below is replaced
    // by 1e-8 so the log is defined.
    const double m = param.GetMin() > 0.0 ? param.GetMin() : 1e-8;
    mAdd = std::log(m);
    mMul = std::log(param.GetMax() / m);
}

double IParam::ShapeExp::NormalizedToValue(double normalized, const IParam& param) const {
    // The exponential's rounding lands just beside the ends: they are given exactly.
    if (normalized <= 0.0) return param.GetMin();
    if (normalized >= 1.0) return param.GetMax();
    return std::exp(normalized * mMul + mAdd);
}

double IParam::ShapeExp::ValueToNormalized(double value, const IParam& param) const {
    // The inverse of the mapping above, with the ends pinned to 0 and 1 in the same way.
    if (value <= param.GetMin()) return 0.0;
    if (value >= param.GetMax()) return 1.0;
    return (std::log(value) - mAdd) / mMul;
}

// Starts with the linear shape until an Init call sets another one.
IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags,
                      const char* group, const char* offText, const char* onText) {
    if (mType == kTypeNone) mType = kTypeBool;
    // A bool is a two-item enum whose values 0 and 1 show offText and onText.
    InitEnum(name, defaultValue ? 1 : 0, 2, label, flags, group);
    SetDisplayText(0, offText);
    SetDisplayText(1, onText);
}

void IParam::InitEnum(const char* name, int defaultValue, std::initializer_list<const char*> listItems,
                      int flags, const char* group) {
    // The list's size is the enum count, and item i becomes the text for value i.
    InitEnum(name, defaultValue, int(listItems.size()), "", flags, group);
    int i = 0;
    for (const char* item : listItems) SetDisplayText(i++, item);
}

void IParam::InitEnum(const char* name, int defaultValue, int nEnums, const char* label, int flags,
                      const char* group) {
    if (mType == kTypeNone) mType = kTypeEnum;
    // An enum spans 0 to nEnums - 1 in steps of 1 and is always stepped.
    InitDouble(name, defaultValue, 0, nEnums - 1, 1, label, flags | kFlagStepped, group,
               ShapeLinear(), kUnitCustom);
}

void IParam::InitInt(const char* name, int defaultValue, int minVal, int maxVal, const char* label,
                     int flags, const char* group) {
    if (mType == kTypeNone) mType = kTypeInt;
    InitDouble(name, defaultValue, minVal, maxVal, 1, label, flags | kFlagStepped, group,
               ShapeLinear(), kUnitCustom);
}

void IParam::InitPercentage(const char* name, double defaultValue, double minVal, double maxVal,
                            int flags, const char* group) {
    InitDouble(name, defaultValue, minVal, maxVal, 1, "%", flags, group, ShapeLinear(),
               kUnitPercentage);
}

void IParam::InitMilliseconds(const char* name, double defaultValue, double minVal, double maxVal,
                              int flags, const char* group) {
    InitDouble(name, defaultValue, minVal, maxVal, 1, "ms", flags, group, ShapeLinear(),
               kUnitMilliseconds);
}

void IParam::InitDouble(const char* name, double defaultValue, double minVal, double maxVal,
                        double step, const char* label, int flags, const char* group,
                        const Shape& shape, EParamUnit unit, DisplayFunc displayFunc) {
    if (mType == kTypeNone) mType = kTypeDouble;
    CopyText(mName, name);
    CopyText(mLabel, label);
    CopyText(mGroup, group);
    mMin = minVal;
    // The max is raised to at least min + step, so the range is never smaller than one step. For
    // example, min 0, max 0 and step 1 give max 1.
    mMax = std::max(maxVal, minVal + step);
    mStep = step;
    mDefault = defaultValue;
    mUnit = unit;
    mFlags = flags;
    mDisplayFunction = std::move(displayFunc);
    // Constrain reads the step, the bounds and the flags, so it must run after they are assigned.
    mValue.store(Constrain(defaultValue));

    // A whole step shows no decimals. Otherwise the precision is the smallest k up to 5 for which
    // step * 10^k is whole, and 6 if there is none. For example, a step of 0.25 gives 25 at k = 2,
    // so 2 decimals.
    mDisplayPrecision = 0;
    if (!IsWhole(step)) {
        mDisplayPrecision = 6;
        double scaled = step;
        for (int k = 1; k <= 5; ++k) {
            scaled *= 10.0;
            if (IsWhole(scaled)) {
                mDisplayPrecision = k;
                break;
            }
        }
    }

    // The shape is set up after the bounds, because ShapeExp::Init reads min and max.
    mShape = shape.Clone();
    mShape->Init(*this);
}

void IParam::SetDisplayText(double value, const char* text) {
    DisplayText entry{value, {}};
    CopyText(entry.text, text);
    // Texts are appended. A repeated value keeps both entries, and lookups return the first one.
    mDisplayTexts.push_back(entry);
}

void IParam::Set(double value) {
    // A NaN (garbage host data) would survive clamping and reach the engine as an index.
    if (std::isnan(value)) return;
    mValue.store(Constrain(value));
}

double IParam::Constrain(double value) const {
    // For example, a step of 0.5 turns 1.3 into round(2.6) * 0.5 = 1.5, and the clamp follows.
    if (GetStepped()) value = std::round(value / mStep) * mStep;  // std::round: halfway away from 0
    return std::clamp(value, mMin, mMax);
}

double IParam::ToNormalized(double value) const {
    // The value is constrained before it is mapped, and the result is clamped to 0..1.
    return std::clamp(mShape->ValueToNormalized(Constrain(value), *this), 0.0, 1.0);
}

double IParam::FromNormalized(double normalized) const {
    // No constraint is applied here: the linear shape carries values outside 0..1 past the ends.
    return mShape->NormalizedToValue(normalized, *this);
}

const char* IParam::GetTypeName() const {
    switch (mType) {
        case kTypeBool: return "bool";
        case kTypeInt: return "int";
        case kTypeEnum: return "enum";
        case kTypeDouble: return "float";
        // kTypeNone gives an empty name; GetJSON then leaves out the type field.
        default: return "";
    }
}

const char* IParam::GetDisplayTextAtIdx(int idx, double* value) const {
    if (idx < 0 || idx >= NDisplayTexts()) return nullptr;
    if (value) *value = mDisplayTexts[size_t(idx)].value;
    return mDisplayTexts[size_t(idx)].text;
}

const char* IParam::GetDisplayText(double value) const {
    for (const DisplayText& entry : mDisplayTexts)
        if (entry.value == value) return entry.text;
    return nullptr;
}

// A text set for the exact value comes first, then the display function, then a truncated integer
// when the precision is 0, and otherwise fixed decimals. For example, 3.7 at precision 0 shows
// "3".
std::string IParam::GetDisplay(double value) const {
    if (const char* text = GetDisplayText(value)) return text;
    std::string display;
    if (mDisplayFunction) {
        mDisplayFunction(value, display);
        return display;
    }
    if (mDisplayPrecision == 0) {
        // The value is clamped into int range before conversion, because converting an
        // out-of-range double to int is undefined.
        const double truncated = std::trunc(std::clamp(value, double(INT_MIN), double(INT_MAX)));
        return std::to_string(int(truncated));
    }
    return FormatFixed(value, mDisplayPrecision);
}

void IParam::GetJSON(std::string& json, int idx) const {
    json += "{";
    AppendFormatted(json, "\"id\":%i, ", idx);
    AppendFormatted(json, "\"name\":\"%s\", ", mName);
    if (mType != kTypeNone) AppendFormatted(json, "\"type\":\"%s\", ", GetTypeName());
    // FormatFixed keeps a decimal point whatever the locale, so the page always receives valid
    // JSON numbers.
    json += "\"min\":" + FormatFixed(mMin, 6) + ", ";
    json += "\"max\":" + FormatFixed(mMax, 6) + ", ";
    json += "\"default\":" + FormatFixed(mDefault, 6) + ", ";
    json += "\"step\":" + FormatFixed(mStep, 6) + ", ";
    json += "\"rate\":\"control\",";
    AppendFormatted(json, "\"displayType\":%i,", int(GetDisplayType()));
    // The label is left empty when the current value, truncated, has a non-empty display text. An
    // enum showing an item name, for example, needs no unit.
    const double whole = std::trunc(std::clamp(Value(), double(INT_MIN), double(INT_MAX)));
    const char* text = GetDisplayText(whole);
    AppendFormatted(json, "\"label\":\"%s\"", (text && *text) ? "" : mLabel);
    json += "}";
}
