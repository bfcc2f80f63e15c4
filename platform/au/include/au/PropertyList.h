#pragma once
// Reference-counted property-list values: what the Audio Unit properties carry where the system's
// Core Foundation types would (class info, preset names, value strings, the view class).
// Header-only, so that host and component build the same definitions; no dynamic_cast across them.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace au {

class Object {
public:
    enum class Kind { kNumber, kString, kData, kArray, kDictionary };

    explicit Object(Kind kind) : mKind(kind) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Kind GetKind() const { return mKind; }
    void Retain() { mRefs.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (mRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

private:
    const Kind mKind;
    std::atomic<int> mRefs{1};  // the creator's reference
};

// Releases a reference that may be null.
inline void Release(Object* object) {
    if (object) object->Release();
}

class Number final : public Object {
public:
    explicit Number(int64_t value) : Object(Kind::kNumber), mValue(value) {}
    int64_t Value() const { return mValue; }

private:
    int64_t mValue;
};

class String final : public Object {
public:
    explicit String(std::string text) : Object(Kind::kString), mText(std::move(text)) {}
    const std::string& Text() const { return mText; }

private:
    std::string mText;
};

class Data final : public Object {
public:
    Data(const void* bytes, size_t size)
        : Object(Kind::kData),
          mBytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size) {}
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

// Holds a reference to each element.
class Array final : public Object {
public:
    Array() : Object(Kind::kArray) {}
    ~Array() override {
        for (Object* item : mItems) item->Release();
    }
    // Takes over the caller's reference.
    void Append(Object* item) { mItems.push_back(item); }
    size_t Count() const { return mItems.size(); }
    Object* At(size_t index) const { return index < mItems.size() ? mItems[index] : nullptr; }

private:
    std::vector<Object*> mItems;
};

// Holds a reference to each value; keys are texts.
class Dictionary final : public Object {
public:
    Dictionary() : Object(Kind::kDictionary) {}
    ~Dictionary() override {
        for (auto& item : mItems) item.second->Release();
    }
    // Takes over the caller's reference; replaces an earlier value of the key.
    void Set(const std::string& key, Object* value) {
        auto it = mItems.find(key);
        if (it != mItems.end()) {
            it->second->Release();
            it->second = value;
        } else {
            mItems.emplace(key, value);
        }
    }
    void Remove(const std::string& key) {
        auto it = mItems.find(key);
        if (it == mItems.end()) return;
        it->second->Release();
        mItems.erase(it);
    }
    // The value of the key when it has that kind, else null.
    const Object* Find(const std::string& key, Kind kind) const {
        auto it = mItems.find(key);
        return it != mItems.end() && it->second->GetKind() == kind ? it->second : nullptr;
    }
    const Number* FindNumber(const std::string& key) const {
        return static_cast<const Number*>(Find(key, Kind::kNumber));
    }
    const String* FindString(const std::string& key) const {
        return static_cast<const String*>(Find(key, Kind::kString));
    }
    const Data* FindData(const std::string& key) const {
        return static_cast<const Data*>(Find(key, Kind::kData));
    }

private:
    std::map<std::string, Object*> mItems;
};

}  // namespace au
