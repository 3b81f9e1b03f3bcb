#pragma once
// The stored design-time properties of one control instance, as its host keeps them in the
// window's layout. A value equal to its default is not stored.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kelmora {

class PropertyBag {
public:
    using Value = std::variant<float, std::uint32_t>;

    void WriteSingle(std::string_view name, float value, float defaultValue);
    void WriteLong(std::string_view name, std::uint32_t value, std::uint32_t defaultValue);
    float ReadSingle(std::string_view name, float defaultValue) const;
    std::uint32_t ReadLong(std::string_view name, std::uint32_t defaultValue) const;

    bool Has(std::string_view name) const { return m_values.find(name) != m_values.end(); }
    std::size_t size() const { return m_values.size(); }

private:
    std::map<std::string, Value, std::less<>> m_values;
};

}  // namespace kelmora
