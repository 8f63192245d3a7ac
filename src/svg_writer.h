#pragma once
// The picture backend: an SVG of the element as the editor draws it, made from the same
// primitives as the element, as they come.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entity_writer/primitive.h"
#include "output_stream.h"
#include "primitive_box.h"
#include "primitive_sink.h"
#include "xml_tree.h"

namespace qm {

// What a picture holds while it is drawn.
struct PictureState {
    int scratch_fd = -1;
    OutputStream body;
    std::string title;
    Box content;
    Box drawn; // the box of every shape in the body
    // The hatch patterns used, each by its lines and colour, in the order first used.
    std::vector<std::pair<Filling, Rgb>> hatches;
    std::string shape; // one primitive's shapes, reused
};

// Draws each primitive into the picture's body, in the element's own coordinates, y down. The
// body is written into a scratch file as it is drawn, so the picture is never held whole; its
// head, which holds the view of everything drawn, is known only at the end.
class PictureSink final : public PrimitiveSink {
  public:
    // `scratch_fd`: an empty file that holds the body until the picture is written. `frame`
    // and `title`: the element's declared frame and name. `content`: the box of what is drawn,
    // measured before; a terminal without a side of its own faces the side of it nearest to
    // the terminal, as in the element.
    PictureSink(int scratch_fd, const ElementFrame& frame, std::string_view title,
                const Box& content);
    // Closes the scratch file, which the sink owns.
    ~PictureSink() override;
    PictureSink(const PictureSink&) = delete;
    PictureSink& operator=(const PictureSink&) = delete;
    void draw(const Primitive& primitive, const PrimitiveList& list) override;

    PictureState state;
};

// Writes the whole picture into `out`: the head, in a view that holds the frame and everything
// drawn, the body read back from the scratch file, and the end; the sink takes no primitive
// after it. The errno of the first failure, of the scratch file or of `out`.
WriteFailure finish_picture(PictureSink& picture, OutputStream& out);

} // namespace qm
