#include "dxf/structure.h"

#include <array>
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

// The types of table entries, each the name of its table too.
constexpr std::array<std::string_view, 9> TABLE_TYPES = {
    "APPID", "BLOCK_RECORD", "DIMSTYLE", "LAYER", "LTYPE", "STYLE", "UCS", "VIEW", "VPORT"};

bool is_table_type(std::string_view word) {
    for (std::string_view type : TABLE_TYPES)
        if (word == type) return true;
    return false;
}

// What a tolerant load mends, each named once in the drawing's warnings.
enum class Repair : std::uint8_t {
    StrayPairs,
    EntriesOutsideTable,
    StrayEndtab,
    MissingEndtab,
    MissingEndsec,
    EndInsideSection,
};
constexpr size_t REPAIR_KINDS = 6;

// How a section's walk ended: at its ENDSEC, or, in a tolerant load, at what stands in for it.
enum class SectionEnd : std::uint8_t {
    Endsec,
    Eof,         // 0/EOF: the file ends
    NextSection, // 0/SECTION and a section name: the next section begins
    Input,       // the tags end
};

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

// The walk over the sections of one drawing. In a tolerant load what a tolerant CAD reader
// recovers is read (pairs between sections, table entries outside their table, a missing
// ENDTAB, ENDSEC or EOF), each repair named once in the drawing's warnings; a plain load
// refuses the same files.
template <class Source> struct SectionWalk {
    Source& source;
    DxfDrawing& drawing;
    TextDecoding& decoding;
    bool tolerant;
    TextStore store{drawing, decoding, {}, {}, 0};
    std::array<bool, REPAIR_KINDS> named{};
    SectionEnd end = SectionEnd::Endsec;
    Tag name = {}; // the section name after a SECTION that ended the section before

    // True the first time a repair is made: its warning is then due.
    bool first(Repair repair) {
        bool& seen = named[static_cast<size_t>(repair)];
        bool was = seen;
        seen = true;
        return !was;
    }

    // The tags ended inside `section`: an error, or in a tolerant load the end of the drawing.
    std::optional<Error> ran_out(std::string_view section) {
        if (source.error || !tolerant) return end_or_error(source);
        if (first(Repair::EndInsideSection))
            drawing.warnings.push_back("the file ends inside section " + quoted(section) +
                                       ": its ENDSEC and EOF are missing");
        end = SectionEnd::Input;
        return std::nullopt;
    }

    // `tag` (an EOF, or a SECTION before a section name) ends `section` in place of its ENDSEC.
    void endsec_missing(std::string_view section, const Tag& tag) {
        if (first(Repair::MissingEndsec))
            drawing.warnings.push_back("ENDSEC missing: section " + quoted(section) + " ends at " +
                                       position_text(tag.position));
    }

    // At a 0/EOF inside `section`: refused as `expected`, or in a tolerant load the end.
    std::optional<Error> eof_in_section(std::string_view section, const Tag& tag,
                                        std::string_view expected) {
        if (!tolerant) return unexpected_pair(tag, expected);
        endsec_missing(section, tag);
        end = SectionEnd::Eof;
        return std::nullopt;
    }

    // At a 0/SECTION inside `section`. SECTION is also an entity type; a section name after it
    // means the ENDSEC is missing: refused as `expected`, or in a tolerant load the start of
    // the next section (`end` says so). Reads the next tag into `tag`, for the caller to
    // handle when the section goes on.
    std::optional<Error> at_section(std::string_view section, Tag& tag, std::string_view expected) {
        Tag at = tag;
        if (!source.next(tag)) return ran_out(section);
        if (tag.code != 2) return std::nullopt;
        if (!tolerant) return unexpected_pair(at, expected);
        endsec_missing(section, at);
        name = tag;
        end = SectionEnd::NextSection;
        return std::nullopt;
    }

    bool ended() const { return end != SectionEnd::Endsec; }

    std::optional<Error> read_entities(std::string_view section);
    std::optional<Error> read_tables(std::string_view section);
    std::optional<Error> read_table_name(std::string_view section, Tag& tag,
                                         std::string& table_name);
    std::optional<Error> read_entries(std::string_view section, Tag& tag, TableReader& entries,
                                      std::string_view table_name, bool table_type_given,
                                      bool& held);
    std::optional<Error> read_other(std::string_view section);
    std::optional<Error> read_section(std::string_view section);
    std::optional<Error> run();
};

// The ENTITIES section after its name, up to and including 0/ENDSEC.
template <class Source>
std::optional<Error> SectionWalk<Source>::read_entities(std::string_view section) {
    constexpr std::string_view EXPECTED = "expected 0/entity-type or 0/ENDSEC";
    EntityAssembler assembler(drawing, store, &drawing.entities);
    Tag tag;
    bool first_pair = true;
    bool held = false; // `tag` was read ahead and is still to be handled
    for (;;) {
        if (!held && !source.next(tag)) {
            if (auto error = ran_out(section)) return error;
            break;
        }
        held = false;
        if (tag.code == 0) {
            std::string_view type = trim_blanks(tag.text);
            if (type == "ENDSEC") break;
            if (type == "EOF") {
                if (auto error = eof_in_section(section, tag, EXPECTED)) return error;
                break;
            }
            if (type == "SECTION") {
                if (auto error = at_section(section, tag, EXPECTED)) return error;
                if (ended()) break;
                held = true;
            }
            assembler.begin(type);
            first_pair = false;
        } else if (first_pair) {
            return unexpected_pair(tag, EXPECTED);
        } else {
            assembler.group(tag);
        }
    }
    assembler.end_section();
    return std::nullopt;
}

// A table's groups after its 0/TABLE, up to its first 0 pair (left in `tag`): the table's type
// is the first 2 among them.
template <class Source>
std::optional<Error> SectionWalk<Source>::read_table_name(std::string_view section, Tag& tag,
                                                          std::string& table_name) {
    Position table = tag.position;
    bool named_table = false;
    for (;;) {
        if (!source.next(tag)) return ran_out(section);
        if (tag.code == 0) break;
        if (tag.code == 2 && is_string(tag) && !named_table) {
            named_table = true;
            table_name = trim_blanks(tag.text);
        }
    }
    if (!named_table) return make_error(ErrorKind::ExpectedTableType, {position_text(table)});
    return std::nullopt;
}

// A table's entries from the first (in `tag`) up to and including 0/ENDTAB. In a tolerant
// load a 0/ENDSEC, EOF, SECTION or TABLE ends the table too; it is left in `tag`, `held`.
template <class Source>
std::optional<Error>
SectionWalk<Source>::read_entries(std::string_view section, Tag& tag, TableReader& entries,
                                  std::string_view table_name, bool table_type_given, bool& held) {
    for (;;) {
        if (tag.code == 0) {
            std::string_view word = trim_blanks(tag.text);
            if (word == "ENDTAB") break;
            if (word == "ENDSEC" || word == "EOF" || word == "SECTION" || word == "TABLE") {
                if (!tolerant) return unexpected_pair(tag, "expected 0/ENDTAB");
                // Entries outside a table have no ENDTAB to miss.
                if (table_type_given && first(Repair::MissingEndtab))
                    drawing.warnings.push_back("ENDTAB missing: table " + quoted(table_name) +
                                               " ends at " + position_text(tag.position));
                held = true;
                break;
            }
            entries.begin(table_name, word);
        } else {
            entries.group(tag);
        }
        if (!source.next(tag)) {
            entries.finish();
            return ran_out(section);
        }
    }
    entries.finish();
    return std::nullopt;
}

// The TABLES section after its name, up to and including 0/ENDSEC: tables of entries, each
// table naming its type before its first entry and closed by 0/ENDTAB. The reader keeps the
// entries it knows.
template <class Source>
std::optional<Error> SectionWalk<Source>::read_tables(std::string_view section) {
    constexpr std::string_view EXPECTED = "expected 0/ENDSEC";
    TableReader entries{drawing, store};
    Tag tag;
    bool held = false;
    for (;;) {
        if (!held && !source.next(tag)) return ran_out(section);
        held = false;
        if (tag.code != 0) continue;
        std::string_view word = trim_blanks(tag.text);
        if (word == "ENDSEC") return std::nullopt;
        std::string table_name;
        bool table_type_given = word == "TABLE";
        if (table_type_given) {
            if (auto error = read_table_name(section, tag, table_name)) return error;
            if (ended()) return std::nullopt;
        } else if (!tolerant) {
            return unexpected_pair(tag, EXPECTED);
        } else if (word == "EOF") {
            return eof_in_section(section, tag, EXPECTED);
        } else if (word == "SECTION") {
            Tag at = tag;
            if (auto error = at_section(section, tag, EXPECTED)) return error;
            if (ended()) return std::nullopt;
            return unexpected_pair(at, EXPECTED); // no section name: not a section at all
        } else if (word == "ENDTAB") {
            if (first(Repair::StrayEndtab))
                drawing.warnings.push_back("an ENDTAB outside any table skipped at " +
                                           position_text(tag.position));
            continue;
        } else if (is_table_type(word)) {
            // An entry without its table: read as an entry of the table of its type.
            table_name = word;
            if (first(Repair::EntriesOutsideTable))
                drawing.warnings.push_back("table entries outside a TABLE read as table " +
                                           quoted(table_name) + ", from " +
                                           position_text(tag.position));
        } else {
            return unexpected_pair(tag, EXPECTED);
        }
        if (auto error = read_entries(section, tag, entries, table_name, table_type_given, held))
            return error;
        if (ended()) return std::nullopt;
    }
}

// Any section but ENTITIES and TABLES after its name, up to and including 0/ENDSEC: the
// header's variables are read, the blocks assembled, anything else passed over. Blocks are
// read through this walk, so that what it accepts and rejects stays that of any other section.
template <class Source>
std::optional<Error> SectionWalk<Source>::read_other(std::string_view section) {
    bool header = section == "HEADER";
    bool objects = section == "OBJECTS";
    const char* expected = objects ? "expected 0/object-type or 0/ENDSEC" : "expected 0/ENDSEC";
    std::optional<EntityAssembler> blocks;
    if (section == "BLOCKS") blocks.emplace(drawing, store, nullptr);
    HeaderReader variables{drawing, decoding, {}, -1, nullptr};
    Tag tag;
    bool first_pair = true;
    bool held = false;
    for (;;) {
        if (!held && !source.next(tag)) {
            if (auto error = ran_out(section)) return error;
            break;
        }
        held = false;
        if (tag.code == 0) {
            std::string_view word = trim_blanks(tag.text);
            first_pair = false;
            if (word == "ENDSEC") break;
            if (word == "EOF") {
                if (auto error = eof_in_section(section, tag, expected)) return error;
                break;
            }
            if (header && !(tolerant && word == "SECTION")) return unexpected_pair(tag, expected);
            if (word == "SECTION") {
                // A SECTION entity in a block is data; a section name after it is not.
                Tag at = tag;
                if (auto error = at_section(section, tag, expected)) return error;
                if (ended()) break;
                if (header) return unexpected_pair(at, expected);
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
        if (objects && first_pair) return unexpected_pair(tag, expected);
        if (blocks) blocks->group(tag);
        if (header) variables.group(tag);
    }
    if (blocks) blocks->end_section();
    return std::nullopt;
}

template <class Source>
std::optional<Error> SectionWalk<Source>::read_section(std::string_view section) {
    end = SectionEnd::Endsec;
    if (section == "ENTITIES") return read_entities(section);
    if (section == "TABLES") return read_tables(section);
    return read_other(section);
}

template <class Source> std::optional<Error> SectionWalk<Source>::run() {
    Tag tag;
    bool any = false;
    bool after_section = false; // a section was read: a stray pair now lies between two
    for (;;) {
        if (end == SectionEnd::NextSection) {
            tag = name;
        } else {
            if (!source.next(tag)) {
                if (source.error) return *source.error;
                if (!any) return make_error(ErrorKind::UnexpectedEnd);
                return std::nullopt;
            }
            any = true;
            if (is_pair(tag, 0, "EOF")) return std::nullopt;
            if (!is_pair(tag, 0, "SECTION")) {
                // A second ENDSEC after the stray pairs closes nothing; other objects do not
                // belong here.
                bool stray =
                    tolerant && after_section && (tag.code != 0 || is_pair(tag, 0, "ENDSEC"));
                if (!stray) return unexpected_pair(tag, "expected 0/SECTION or 0/EOF");
                if (first(Repair::StrayPairs))
                    drawing.warnings.push_back("pairs outside any section skipped, from " +
                                               position_text(tag.position));
                continue;
            }
            after_section = true;
            if (!source.next(tag)) return end_or_error(source);
        }
        if (tag.code != 2 || !(tag.type == ValueType::String))
            return unexpected_pair(tag, "expected 2/<section-name>");
        if (auto error = read_section(trim_blanks(tag.text))) return error;
        if (end == SectionEnd::Eof || end == SectionEnd::Input) return std::nullopt;
    }
}

} // namespace

template <class Source>
std::optional<Error> read_sections(Source& source, DxfDrawing& drawing, TextDecoding& decoding,
                                   const LoadOptions& options) {
    SectionWalk<Source> walk{source, drawing, decoding, options.tolerant};
    return walk.run();
}

template std::optional<Error> read_sections(TextTagSource&, DxfDrawing&, TextDecoding&,
                                            const LoadOptions&);
template std::optional<Error> read_sections(BinaryTagSource&, DxfDrawing&, TextDecoding&,
                                            const LoadOptions&);
template std::optional<Error> read_sections(DxbTagSource&, DxfDrawing&, TextDecoding&,
                                            const LoadOptions&);

} // namespace qm::dxf
