#include "controls/segment_digit/property_bag.h"

namespace kelmora {
namespace {

using ValueMap = std::map<std::string, PropertyBag::Value, std::less<>>;

// Choice: writing a property's default also removes a value stored earlier, so the bag always
// holds what the last write said and never a stale non-default.
template <typename T>
void Store(ValueMap& values, std::string_view name, T value, T defaultValue) {
    if (value == defaultValue) {
        if (const auto found = values.find(name); found != values.end()) values.erase(found);
        return;
    }
    values.insert_or_assign(std::string(name), PropertyBag::Value{value});
}

// Choice: a value stored with the other type counts as absent; each property is written with
// the type it is read with, so a mismatch is a host's mistake and must not invent a value.
template <typename T>
T Load(const ValueMap& values, std::string_view name, T defaultValue) {
    const auto found = values.find(name);
    if (found == values.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

}  // namespace

void PropertyBag::WriteSingle(std::string_view name, float value, float defaultValue) {
    Store(m_values, name, value, defaultValue);
}

void PropertyBag::WriteLong(std::string_view name, std::uint32_t value, std::uint32_t defaultValue) {
    Store(m_values, name, value, defaultValue);
}

float PropertyBag::ReadSingle(std::string_view name, float defaultValue) const {
    return Load(m_values, name, defaultValue);
}

std::uint32_t PropertyBag::ReadLong(std::string_view name, std::uint32_t defaultValue) const {
    return Load(m_values, name, defaultValue);
}

}  // namespace kelmora
