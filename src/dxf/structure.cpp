#include "dxf/structure.h"

#include <charconv>
#include <string>
#include <string_view>

#include "dxf/assembly.h"
#include "dxf/table_reader.h"
#include "dxf/tag.h"

namespace qm::dxf {

namespace {

bool is_string(const Tag& tag) {
    return tag.type == ValueType::String || tag.type == ValueType::Undefined;
}

bool is_pair(const Tag& tag, std::int32_t code, std::string_view value) {
    return tag.code == code && is_string(tag) && trim_blanks(tag.text) == value;
}

std::string pair_text(const Tag& tag) {
    std::string value;
    switch (tag.type) {
    case ValueType::Double: {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, tag.real);
        value.assign(buf, res.ptr);
        break;
    }
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
    case ValueType::Bool:
        value = std::to_string(tag.integer);
        break;
    default:
        value = quoted(trim_blanks(tag.text));
        break;
    }
    return std::to_string(tag.code) + "/" + value;
}

Error unexpected_pair(const Tag& tag, std::string_view expected) {
    return make_error(ErrorKind::UnexpectedCodePair,
                      {pair_text(tag), std::string(expected), position_text(tag.position)});
}

template <class Source> Error end_or_error(const Source& source) {
    return source.error ? *source.error : make_error(ErrorKind::UnexpectedEnd);
}

// At a 0/SECTION inside a section. SECTION is also an entity type; a section name after it
// means the ENDSEC is missing, and is refused as `expected`. Reads the next tag into `tag`,
// which the caller then handles.
template <class Source>
std::optional<Error> refuse_nested_section(Source& source, Tag& tag, std::string_view expected) {
    Tag section = tag;
    if (!source.next(tag)) return end_or_error(source);
    if (tag.code == 2) return unexpected_pair(section, expected);
    return std::nullopt;
}

// The ENTITIES section after its name, up to and including 0/ENDSEC.
template <class Source>
std::optional<Error> read_entities(Source& source, DxfDrawing& drawing, TextStore& store) {
    constexpr std::string_view EXPECTED = "expected 0/entity-type or 0/ENDSEC";
    EntityAssembler assembler(drawing, store, &drawing.entities);
    Tag tag;
    bool first = true;
    bool held = false; // `tag` was read ahead and is still to be handled
    for (;;) {
        if (!held && !source.next(tag)) return end_or_error(source);
        held = false;
        if (tag.code == 0) {
            std::string_view type = trim_blanks(tag.text);
            if (type == "ENDSEC") break;
            if (type == "EOF") return unexpected_pair(tag, EXPECTED);
            if (type == "SECTION") {
                if (auto error = refuse_nested_section(source, tag, EXPECTED)) return error;
                held = true;
            }
            assembler.begin(type);
            first = false;
        } else if (first) {
            return unexpected_pair(tag, EXPECTED);
        } else {
            assembler.group(tag);
        }
    }
    assembler.end_section();
    return std::nullopt;
}

// The TABLES section after its name, up to and including 0/ENDSEC: tables of entries, each
// table naming its type before its first entry and closed by 0/ENDTAB. The reader keeps the
// entries it knows.
template <class Source> std::optional<Error> read_tables(Source& source, TableReader& entries) {
    Tag tag;
    for (;;) {
        if (!source.next(tag)) return end_or_error(source);
        if (tag.code != 0) continue;
        std::string_view word = trim_blanks(tag.text);
        if (word == "ENDSEC") return std::nullopt;
        if (word != "TABLE") return unexpected_pair(tag, "expected 0/ENDSEC");
        Position table = tag.position;
        bool named = false;
        std::string table_name;
        for (;;) {
            if (!source.next(tag)) return end_or_error(source);
            if (tag.code == 0) break;
            if (tag.code == 2 && is_string(tag) && !named) {
                named = true;
                table_name = trim_blanks(tag.text);
            }
        }
        if (!named) return make_error(ErrorKind::ExpectedTableType, {position_text(table)});
        for (;;) {
            if (tag.code == 0) {
                word = trim_blanks(tag.text);
                if (word == "ENDTAB") break;
                if (word == "ENDSEC" || word == "EOF" || word == "SECTION" || word == "TABLE")
                    return unexpected_pair(tag, "expected 0/ENDTAB");
                entries.begin(table_name, word);
            } else {
                entries.group(tag);
            }
            if (!source.next(tag)) return end_or_error(source);
        }
        entries.finish();
    }
}

// The variables of the HEADER section that the reader keeps, one group at a time: the release
// and code page for decoding, the rows of HEADER_ROWS for the drawing.
struct HeaderReader {
    DxfDrawing& drawing;
    TextDecoding& decoding;
    std::string_view variable; // the header variable being read
    std::int32_t wanted = -1;  // the group that holds the decoding variable being read
    std::string* target = nullptr;

    void group(const Tag& tag) {
        if (tag.code == 9) {
            variable = trim_blanks(tag.text);
            wanted = -1;
            if (variable == "$ACADVER") {
                wanted = 1;
                target = &decoding.acadver;
            } else if (variable == "$DWGCODEPAGE") {
                // A name such as "ANSI_1252" in group 3; an old manual lists 70, but no file
                // has been seen to carry it there.
                wanted = 3;
                target = &decoding.codepage;
            }
            return;
        }
        if (tag.code == wanted && target != nullptr) {
            *target = std::string(trim_blanks(tag.text));
            wanted = -1;
        }
        for (const HeaderRow& row : HEADER_ROWS) {
            if (row.code != tag.code || row.variable != variable) continue;
            if (row.int16 != nullptr)
                drawing.header.*row.int16 = static_cast<std::int16_t>(tag.integer);
            else if (row.real != nullptr)
                drawing.header.*row.real = tag.real;
            else
                drawing.header.*row.point.*row.axis = tag.real;
        }
    }
};

// Any section but ENTITIES and TABLES after its name, up to and including 0/ENDSEC: the
// header's variables are read, the blocks assembled, anything else passed over. Blocks are
// read through this walk, so that what it accepts and rejects stays that of any other section.
template <class Source>
std::optional<Error> read_other_section(Source& source, std::string_view name, DxfDrawing& drawing,
                                        TextStore& store, TextDecoding& decoding) {
    bool header = name == "HEADER";
    bool objects = name == "OBJECTS";
    const char* expected = objects ? "expected 0/object-type or 0/ENDSEC" : "expected 0/ENDSEC";
    std::optional<EntityAssembler> blocks;
    if (name == "BLOCKS") blocks.emplace(drawing, store, nullptr);
    HeaderReader variables{drawing, decoding, {}, -1, nullptr};
    Tag tag;
    bool first = true;
    bool held = false;
    for (;;) {
        if (!held && !source.next(tag)) return end_or_error(source);
        held = false;
        if (tag.code == 0) {
            std::string_view word = trim_blanks(tag.text);
            first = false;
            if (word == "ENDSEC") {
                if (blocks) blocks->end_section();
                return std::nullopt;
            }
            if (word == "EOF" || header) return unexpected_pair(tag, expected);
            if (word == "SECTION") {
                // A SECTION entity in a block is data; a section name after it is not.
                if (auto error = refuse_nested_section(source, tag, expected)) return error;
                held = true;
            }
            if (blocks) {
                if (word == "BLOCK")
                    blocks->begin_block();
                else if (word == "ENDBLK")
                    blocks->end_block();
                else
                    blocks->begin(word);
            }
            continue;
        }
        if (objects && first) return unexpected_pair(tag, expected);
        if (blocks) blocks->group(tag);
        if (header) variables.group(tag);
    }
}

} // namespace

template <class Source>
std::optional<Error> read_sections(Source& source, DxfDrawing& drawing, TextDecoding& decoding,
                                   const LoadOptions& options) {
    TextStore store{drawing, decoding, {}, {}, 0};
    Tag tag;
    bool any = false;
    bool after_section = false; // a section was read: a stray pair now lies between two
    bool stray_seen = false;
    for (;;) {
        if (!source.next(tag)) {
            if (source.error) return *source.error;
            if (!any) return make_error(ErrorKind::UnexpectedEnd);
            return std::nullopt;
        }
        any = true;
        if (is_pair(tag, 0, "EOF")) return std::nullopt;
        if (!is_pair(tag, 0, "SECTION")) {
            if (!options.skip_pairs_between_sections || !after_section || tag.code == 0)
                return unexpected_pair(tag, "expected 0/SECTION or 0/EOF");
            if (!stray_seen)
                drawing.warnings.push_back("pairs outside any section skipped, from " +
                                           position_text(tag.position));
            stray_seen = true;
            continue;
        }
        after_section = true;
        if (!source.next(tag)) return end_or_error(source);
        if (tag.code != 2 || !(tag.type == ValueType::String))
            return unexpected_pair(tag, "expected 2/<section-name>");
        std::string_view name = trim_blanks(tag.text);
        std::optional<Error> error;
        if (name == "ENTITIES") {
            error = read_entities(source, drawing, store);
        } else if (name == "TABLES") {
            TableReader entries{drawing, store};
            error = read_tables(source, entries);
        } else {
            error = read_other_section(source, name, drawing, store, decoding);
        }
        if (error) return error;
    }
}

template std::optional<Error> read_sections(TextTagSource&, DxfDrawing&, TextDecoding&,
                                            const LoadOptions&);
template std::optional<Error> read_sections(BinaryTagSource&, DxfDrawing&, TextDecoding&,
                                            const LoadOptions&);
template std::optional<Error> read_sections(DxbTagSource&, DxfDrawing&, TextDecoding&,
                                            const LoadOptions&);

} // namespace qm::dxf
