#include "dispatch.h"

#include <string>

#include "console.h"

namespace qm {

namespace {

using dxf::DxfEntity;
using dxf::EntityType;

// Appends the writer's node and counts it, or, when a value came out of range (an overflow
// the editor cannot display), leaves the primitive out with a warning.
template <class Writer>
void convert(const DxfEntity& entity, Writer writer, XmlNode& description, std::uint32_t& counter,
             ConversionStats& stats) {
    XmlNode node = writer(entity);
    if (node.has_non_finite()) {
        std::string warning = "Warning: ";
        warning += dxf::type_name(entity.type());
        warning += " skipped: a value is out of range\n";
        print_stderr(warning);
        ++stats.unsupported;
        return;
    }
    description.append_child(std::move(node));
    ++counter;
}

} // namespace

void dispatch_entity(const DxfEntity& entity, XmlNode& description, ConversionStats& stats) {
    switch (entity.type()) {
    default:
        ++stats.unsupported;
        break;
    }
    (void)description;
}

} // namespace qm
