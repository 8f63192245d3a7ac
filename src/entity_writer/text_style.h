#pragma once
// The drawing's text styles as the writers of texts read them: the entry a text names and the
// face that entry gives.

#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/text_face.h"

namespace qm {

// The STYLE entry of that name (a text's group 7), compared as CAD compares table names;
// null when the drawing has none.
const dxf::DxfStyle* find_style(const dxf::DxfDrawing& drawing, std::string_view name);

// The face a style gives: from its font file, the family of its extended data and its
// TrueType flags, with the flags given besides (an MTEXT font switch's) added. Without a
// style, the face of an unknown font: regular sans.
TextFace face_of_style(const dxf::DxfStyle* style, FaceFlags extra = {});

} // namespace qm
