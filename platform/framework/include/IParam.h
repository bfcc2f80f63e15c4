#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// One plug-in parameter: its definition (set once, before other threads see it) and its current
// value, a single atomic double that any thread may read or set without a lock.
class IParam {
public:
    enum EParamType { kTypeNone = 0, kTypeBool = 1, kTypeInt = 2, kTypeEnum = 3, kTypeDouble = 4 };
    enum EParamUnit { kUnitPercentage = 0, kUnitMilliseconds = 2, kUnitCustom = 21 };
    enum EFlags { kNoFlags = 0, kFlagStepped = 2 };
    enum EDisplayType { kDisplayLinear = 0, kDisplayExp = 1 };

    static constexpr int kMaxTextLen = 31;  // name, label, group and display texts

    using DisplayFunc = std::function<void(double value, std::string& display)>;

    // Maps between normalized (0..1) values and values in the parameter's units.
    struct Shape {
        virtual ~Shape() = default;
        virtual std::unique_ptr<Shape> Clone() const = 0;
        virtual void Init(const IParam&) {}
        virtual EDisplayType GetDisplayType() const = 0;
        virtual double NormalizedToValue(double normalized, const IParam& param) const = 0;
        virtual double ValueToNormalized(double value, const IParam& param) const = 0;
    };

    struct ShapeLinear : Shape {
        std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeLinear>(*this); }
        EDisplayType GetDisplayType() const override { return kDisplayLinear; }
        double NormalizedToValue(double normalized, const IParam& param) const override;
        double ValueToNormalized(double value, const IParam& param) const override;
    };

    // value = exp(n * mul + add), so equal normalized steps give equal frequency ratios.
    struct ShapeExp : Shape {
        std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeExp>(*this); }
        void Init(const IParam& param) override;
        EDisplayType GetDisplayType() const override { return kDisplayExp; }
        double NormalizedToValue(double normalized, const IParam& param) const override;
        double ValueToNormalized(double value, const IParam& param) const override;
        double mMul = 1.0;
        double mAdd = 1.0;
    };

    IParam();
    IParam(const IParam&) = delete;
    IParam& operator=(const IParam&) = delete;

    void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = 0,
                  const char* group = "", const char* offText = "off", const char* onText = "on");
    void InitEnum(const char* name, int defaultValue, std::initializer_list<const char*> listItems,
                  int flags = 0, const char* group = "");
    void InitEnum(const char* name, int defaultValue, int nEnums, const char* label = "",
                  int flags = 0, const char* group = "");
    void InitInt(const char* name, int defaultValue, int minVal, int maxVal, const char* label = "",
                 int flags = 0, const char* group = "");
    void InitPercentage(const char* name, double defaultValue = 0., double minVal = 0.,
                        double maxVal = 100., int flags = 0, const char* group = "");
    void InitMilliseconds(const char* name, double defaultValue = 0., double minVal = 0.,
                          double maxVal = 100., int flags = 0, const char* group = "");
    // The generic initialisation every other Init call ends in.
    void InitDouble(const char* name, double defaultValue, double minVal, double maxVal, double step,
                    const char* label = "", int flags = 0, const char* group = "",
                    const Shape& shape = ShapeLinear(), EParamUnit unit = kUnitCustom,
                    DisplayFunc displayFunc = nullptr);

    void SetDisplayText(double value, const char* text);

    // Value access. Set rounds to the step (halfway away from zero) when stepped, then clamps.
    double Value() const { return mValue.load(); }
    void Set(double value);
    void SetNormalized(double normalized) { Set(FromNormalized(normalized)); }
    void SetToDefault() { Set(mDefault); }
    double Constrain(double value) const;
    double ToNormalized(double value) const;    // constrained, shaped, clamped to 0..1
    double FromNormalized(double normalized) const;
    double GetNormalized() const { return ToNormalized(Value()); }

    // Definition.
    EParamType Type() const { return mType; }
    EParamUnit Unit() const { return mUnit; }
    const char* GetName() const { return mName; }
    const char* GetLabel() const { return mLabel; }
    const char* GetGroup() const { return mGroup; }
    const char* GetTypeName() const;  // "bool", "int", "enum", "float", or "" for no type
    double GetMin() const { return mMin; }
    double GetMax() const { return mMax; }
    double GetRange() const { return mMax - mMin; }
    double GetStep() const { return mStep; }
    double GetDefault() const { return mDefault; }
    int GetFlags() const { return mFlags; }
    bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
    int GetDisplayPrecision() const { return mDisplayPrecision; }
    EDisplayType GetDisplayType() const { return mShape->GetDisplayType(); }
    int NDisplayTexts() const { return int(mDisplayTexts.size()); }
    const char* GetDisplayTextAtIdx(int idx, double* value = nullptr) const;
    // The display text belonging to exactly this value, or nullptr.
    const char* GetDisplayText(double value) const;

    // What hosts show for a value: its display text, else the number at the display precision.
    std::string GetDisplay(double value) const;
    std::string GetDisplay() const { return GetDisplay(Value()); }

    // Appends the description the editor page receives for parameter idx.
    void GetJSON(std::string& json, int idx) const;

private:
    struct DisplayText {
        double value;
        char text[kMaxTextLen + 1];
    };

    EParamType mType = kTypeNone;
    EParamUnit mUnit = kUnitCustom;
    std::atomic<double> mValue{0.0};
    double mMin = 0.0;
    double mMax = 1.0;
    double mStep = 1.0;
    double mDefault = 0.0;
    int mDisplayPrecision = 0;
    int mFlags = 0;
    char mName[kMaxTextLen + 1] = {};
    char mLabel[kMaxTextLen + 1] = {};
    char mGroup[kMaxTextLen + 1] = {};
    std::unique_ptr<Shape> mShape;
    DisplayFunc mDisplayFunction;
    std::vector<DisplayText> mDisplayTexts;
};
