// The walk of the full conversion over block structures a hostile or merely large drawing may
// hold, and the properties a reference hands on.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <variant>

#include "dxf/reader.h"
#include "elmt_writer.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/drawing_tables.h"
#include "file_writer.h"
#include "full_plan.h"
#include "output_stream.h"
#include "walk.h"

namespace qm {
namespace {

// A text drawing: the LAYER and BLOCK_RECORD tables' entries, the blocks (name and content)
// and the entities.
struct DrawingText {
    // Whole LAYER entries, each starting with its 0 group. The table is written even when this is
    // empty, so a test that names no layer still has a LAYER table.
    std::string layers;
    // Whole BLOCK_RECORD entries. When this is empty the table is left out altogether, and blocks
    // are then known by their BLOCK sections alone.
    std::string records;
    std::string blocks;
    std::string entities;

    // Appends a block with its base point at the origin, so its content lands at the reference's
    // insertion point without a further shift. The content must be whole entities ending in a line
    // feed, or ENDBLK would be read as part of the last group.
    void block(const std::string& name, const std::string& content) {
        blocks += "0\nBLOCK\n2\n" + name + "\n10\n0\n20\n0\n" + content + "0\nENDBLK\n";
    }
    // Puts the sections in the order TABLES, BLOCKS, ENTITIES and closes with EOF. It builds the
    // bytes anew from the fields, so a test may change a field and call it again.
    std::string bytes() const {
        std::string record_table =
            records.empty() ? "" : "0\nTABLE\n2\nBLOCK_RECORD\n" + records + "0\nENDTAB\n";
        return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layers + "0\nENDTAB\n" +
               record_table + "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    }
};

// A line one unit long going up from (x, 0) on layer "0". The extra groups stand between the layer
// and the coordinates, and the text has six decimals, as std::to_string writes it.
std::string line_at(double x, const std::string& extra = "") {
    std::string at = std::to_string(x);
    return "0\nLINE\n8\n0\n" + extra + "10\n" + at + "\n20\n0\n11\n" + at + "\n21\n1\n";
}

// A reference on layer "0". The extra groups come last, so an 8 among them follows the first one,
// and the tests that pass it count on the later layer winning.
std::string insert_of(const std::string& block, double x = 0, const std::string& extra = "") {
    return "0\nINSERT\n8\n0\n2\n" + block + "\n10\n" + std::to_string(x) + "\n20\n0\n" + extra;
}

// What one conversion leaves behind. When the plan is a refusal text, the walk has not run and the
// other members are still empty.
struct Converted {
    std::variant<FullPlan, std::string> plan;
    ConversionStats stats;
    std::string element; // the description's lines
    // Warnings raised while drawing. Those found while planning, such as missing blocks and
    // cycles, are in the plan's own list, so a test has to look in the right one.
    std::vector<Diagnostic> warnings;
};

// Runs load, plan and walk as one conversion and reads the written element back as text. A drawing
// that does not load marks the test as failed and yields an empty result, whose plan is a default
// FullPlan and not a refusal.
Converted convert(const std::string& bytes, std::uint64_t limit = DEFAULT_MAX_PRIMITIVES) {
    dxf::LoadResult loaded = dxf::load_drawing_from_bytes(bytes);
    const auto* drawing = std::get_if<dxf::DxfDrawing>(&loaded);
    if (drawing == nullptr) {
        ADD_FAILURE() << dxf::describe(std::get<dxf::Error>(loaded));
        return {};
    }
    // The plan is stored in the result before a pointer to it is taken, because the walk reads it
    // through that pointer.
    Converted result{plan_full_conversion(*drawing, limit), {}, {}, {}};
    const auto* plan = std::get_if<FullPlan>(&result.plan);
    // A refused plan returns before a file is created, so there is no descriptor to close on this
    // path.
    if (plan == nullptr) return result;
    int fd = create_temporary_file();
    Definition definition = start_definition("walk");
    OutputStream out = make_output_stream(fd);
    DocumentStream document = begin_document(definition.root, definition.description, out);
    ElementSink sink(document, {});
    PrimitiveList list;
    walk_drawing(*drawing, {plan, {}}, list, sink, result.stats, &result.warnings);
    (void)end_document(document);
    // The size is taken after the document has been ended, so that the closing tags are in the
    // count. The read that follows gives its own offset and does not mind that the file position
    // is now at the end.
    off_t size = ::lseek(fd, 0, SEEK_END);
    result.element.resize(static_cast<size_t>(size));
    EXPECT_EQ(::pread(fd, result.element.data(), result.element.size(), 0), size);
    ::close(fd);
    return result;
}

// The reference returned points into the argument, so the Converted must outlive it. A refusal
// marks the test as failed and gives a static empty plan, which lets the caller's next line run
// instead of throwing from std::get.
const FullPlan& plan_of(const Converted& c) {
    static const FullPlan NONE;
    if (const auto* plan = std::get_if<FullPlan>(&c.plan)) return *plan;
    ADD_FAILURE() << "refused: " << std::get<std::string>(c.plan);
    return NONE;
}

// The search goes on one character after each hit, so overlapping hits count too. The tests pass
// the start of an element, such as "<line x1=\"11\"", which matches whatever attributes follow.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(FullWalk, ReferencesNestedAHundredThousandDeep) {
    // B0 holds a line and B1 one unit to the right, B1 a line and B2, and so on: no recursion
    // may follow the chain, and every level's line lands one further.
    constexpr int DEPTH = 100'000;
    DrawingText text;
    for (int i = 0; i < DEPTH; ++i) {
        std::string content = line_at(0);
        // Each block names one that is defined later in the text, so names can only be resolved
        // once the blocks have been read. The last block holds just its line, which ends the
        // chain.
        if (i + 1 < DEPTH) content += insert_of("B" + std::to_string(i + 1), 1);
        text.block("B" + std::to_string(i), content);
    }
    // The top reference is at 1, so level i draws its line at x = i + 1: B0 at 1, B1 at 2 and
    // B99999 at 100000, the value looked for below.
    text.entities = insert_of("B0", 1);
    Converted c = convert(text.bytes());
    EXPECT_EQ(plan_of(c).primitive_bound, std::uint64_t{DEPTH});
    EXPECT_EQ(c.stats[Counter::Primitives], std::uint64_t{DEPTH});
    // The counter takes references among the drawing's entities; the 99,999 inside blocks do not
    // add to it.
    EXPECT_EQ(c.stats[Counter::Inserts], 1u);
    EXPECT_EQ(occurrences(c.element, "<line x1=\"100000\""), 1u);
}

TEST(FullWalk, CyclesAreCutOnceAndWarnedOnce) {
    DrawingText text;
    // Two references close the same loop, yet the block is warned about once and both are left
    // out, which leaves its single line.
    text.block("SELF", line_at(0) + insert_of("SELF", 2) + insert_of("SELF", 4));
    // FIRST -> SECOND -> THIRD -> FIRST, entered at FIRST and then at SECOND.
    text.block("FIRST", line_at(10) + insert_of("SECOND"));
    text.block("SECOND", line_at(11) + insert_of("THIRD"));
    // The block is defined as "third" and referred to as "THIRD", and it names "first" for
    // "FIRST": the loop is found only if names are compared without regard to case.
    text.block("third", line_at(12) + insert_of("first"));
    text.entities = insert_of("SELF") + insert_of("FIRST") + insert_of("SECOND", 100);
    Converted c = convert(text.bytes());
    const FullPlan& plan = plan_of(c);
    // Two loops give two warnings. Entering the second loop again at SECOND adds none, since the
    // loop was already cut at the reference to FIRST.
    ASSERT_EQ(plan.warnings.size(), 2u);
    EXPECT_EQ(plan.warnings[0].text,
              "block \"SELF\" refers to itself: it is drawn once, without the reference that "
              "closes the loop");
    EXPECT_EQ(plan.warnings[1].kind, DiagnosticKind::BlockCycle);
    EXPECT_TRUE(plan.warnings[1].text.starts_with("block \"FIRST\" refers to itself"))
        << plan.warnings[1].text;
    // SELF once; FIRST, SECOND, THIRD; then SECOND and THIRD again, the cut reference
    // drawing nothing wherever it is met.
    EXPECT_EQ(c.stats[Counter::Primitives], 6u);
    // The bound is exact here: 1 line for SELF, 3 by way of FIRST and 2 by way of SECOND. A cut
    // reference must be left out of the estimate as well as the drawing.
    EXPECT_EQ(plan.primitive_bound, c.stats[Counter::Primitives]);
    EXPECT_EQ(c.stats[Counter::Inserts], 3u);
}

TEST(FullWalk, MissingBlocksWarnOncePerName) {
    DrawingText text;
    text.block("HERE", line_at(0));
    text.block("EMPTY", "");
    // "GONE", "gone" and "GONE" are one name with three references, reported in the spelling met
    // first, while "here" finds HERE. EMPTY is defined, so drawing nothing from it is no reason
    // for a warning.
    text.entities = insert_of("GONE") + insert_of("here") + insert_of("gone", 3) +
                    insert_of("GONE", 4) + insert_of("ALSO GONE") + insert_of("EMPTY");
    Converted c = convert(text.bytes());
    const FullPlan& plan = plan_of(c);
    std::vector<std::string> texts;
    for (const Diagnostic& warning : plan.warnings) texts.push_back(warning.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "block \"GONE\" is not defined: 3 references to it are not drawn",
                         "block \"ALSO GONE\" is not defined: its reference is not drawn"}));
    EXPECT_EQ(c.stats[Counter::Primitives], 1u);
    // All six references are counted, including the four whose block is missing and the one whose
    // block is empty.
    EXPECT_EQ(c.stats[Counter::Inserts], 6u);
}

TEST(FullWalk, ExpansionBeyondTheLimitIsRefusedBeforeDrawing) {
    struct Case {
        std::string name;
        std::string bytes;
        std::uint64_t limit;
        // The number as the refusal words it.
        std::string amount; // empty: allowed
    };
    // Groups 70 and 71 are the columns and rows of the reference, 44 and 45 their spacing. 32767
    // is the largest 16-bit signed value, and 32767 x 32767 gives the 1073676289 expected below.
    const std::string array = "70\n32767\n71\n32767\n44\n1\n45\n1\n";
    DrawingText widest;
    widest.block("ONE", line_at(0));
    widest.entities = insert_of("ONE", 0, array);
    // Four levels of 32767 x 32767 copies: beyond 2^64.
    DrawingText deepest;
    // One array makes about 2^30 copies, so the product passes 2^64 at the third level. A count
    // that wrapped round could look small and be let through; the case therefore has a limit of
    // nearly 2^64 and must still be refused.
    deepest.block("L0", line_at(0));
    for (int level = 1; level <= 4; ++level)
        deepest.block("L" + std::to_string(level),
                      insert_of("L" + std::to_string(level - 1), 0, array));
    deepest.entities = insert_of("L4");
    DrawingText exact;
    exact.block("ONE", line_at(0) + line_at(1));
    // Ten columns by five rows of a two-line block make 100 lines, and the line beside the
    // reference makes 101. The last two cases put the limit on that number and one below it:
    // reaching the limit is allowed.
    exact.entities = insert_of("ONE", 0, "70\n10\n71\n5\n44\n1\n45\n1\n") + line_at(9);
    const Case cases[] = {
        {"32767 x 32767 copies", widest.bytes(), DEFAULT_MAX_PRIMITIVES, "1073676289"},
        {"nested arrays", deepest.bytes(), UINT64_MAX - 1, "more than 2^64"},
        {"at the limit", exact.bytes(), 101, ""},
        {"one over the limit", exact.bytes(), 100, "101"},
    };
    for (const Case& t : cases) {
        Converted c = convert(t.bytes, t.limit);
        // For the allowed case the bound, the lines drawn and the limit must all be the same
        // number, which shows that the estimate neither exceeds nor falls short of the drawing.
        if (t.amount.empty()) {
            EXPECT_EQ(plan_of(c).primitive_bound, t.limit) << t.name;
            EXPECT_EQ(c.stats[Counter::Primitives], t.limit) << t.name;
            continue;
        }
        const auto* refusal = std::get_if<std::string>(&c.plan);
        // This has to stop the test when the plan was accepted, since the next line dereferences
        // the pointer.
        ASSERT_NE(refusal, nullptr) << t.name;
        EXPECT_EQ(*refusal, "its block references would make " + t.amount +
                                " primitives, more than the limit of " + std::to_string(t.limit) +
                                " (--max-primitives)")
            << t.name;
    }
}

// The lines of pattern hatches come out of what the limit leaves over the estimate, shared
// among the hatches drawn; a hatch whose lines exceed its share takes the nearest brush, and
// one warning counts them.
TEST(FullWalk, PatternHatchesShareWhatTheLimitLeaves) {
    // A square 10 wide, lines along X 2 apart: y = 0, 2, 4, 6 and 8, five lines.
    const std::string hatch =
        "0\nHATCH\n8\n0\n2\nUSER\n70\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n"
        "10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n20\n10\n97\n0\n"
        "75\n0\n76\n0\n78\n1\n53\n0\n43\n0\n44\n0\n45\n0\n46\n2\n79\n0\n98\n0\n";
    DrawingText text;
    text.block("H", hatch);
    // Three columns and one row, 20 apart, so the copies of the 10 wide square do not touch. The
    // hatch is defined once and drawn three times, and each copy claims a share of its own.
    text.entities = insert_of("H", 0, "70\n3\n71\n1\n44\n20\n45\n20\n");
    // The estimate: three copies of one polygon of one path (3 each).
    struct Row {
        std::uint64_t limit;
        // The share is what one hatch may spend on lines; lines and fills are totals over the
        // three copies.
        std::uint64_t share, lines, fills;
    };
    // The estimate takes 9. A limit of 24 leaves 15, a share of 5, and the five lines of each copy
    // just fit. A limit of 23 leaves 14, a share of 4 after rounding down, so all three copies
    // take the brush.
    for (const Row& row : {Row{24, 5, 15, 0}, Row{23, 4, 0, 3}}) {
        Converted c = convert(text.bytes(), row.limit);
        EXPECT_EQ(plan_of(c).pattern_lines, row.share) << row.limit;
        // Whichever way the hatches are drawn, the lines granted to them must stay within the
        // limit, so the bound is checked after the share has been added.
        EXPECT_LE(plan_of(c).primitive_bound, row.limit) << row.limit;
        EXPECT_EQ(occurrences(c.element, "<line "), row.lines) << row.limit;
        EXPECT_EQ(occurrences(c.element, "filling:hor"), row.fills) << row.limit;
        size_t warned = 0;
        for (const Diagnostic& d : c.warnings)
            if (d.kind == DiagnosticKind::PatternFill) {
                ++warned;
                // The first 24 characters hold the count and reach into the word after "are",
                // which ties the test to the number of hatches but not to the rest of the wording.
                EXPECT_EQ(d.text.substr(0, 24), "3 pattern hatches are fi") << row.limit;
            }
        EXPECT_EQ(warned, row.fills > 0 ? 1u : 0u) << row.limit;
    }
}

TEST(FullWalk, ABlockNamedByThousandsOfReferences) {
    DrawingText text;
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += line_at(i);
    text.block("PART", ten);
    text.block("ROW", insert_of("PART") + insert_of("PART", 20) + insert_of("PART", 40));
    // Even numbers refer to PART with 10 lines and odd ones to ROW with 30, so 2500 of each make
    // 25,000 + 75,000 = 100,000 lines. The same two blocks serve all 5000 references.
    for (int i = 0; i < 5000; ++i) text.entities += insert_of(i % 2 ? "ROW" : "PART", i);
    Converted c = convert(text.bytes());
    EXPECT_EQ(plan_of(c).primitive_bound, 2500u * 10 + 2500u * 30);
    EXPECT_EQ(c.stats[Counter::Primitives], plan_of(c).primitive_bound);
}

TEST(FullWalk, HiddenEntitiesInsideAndOutsideBlocks) {
    DrawingText text;
    // A negative colour (62) switches layer OFF off, and bit 1 of the flags (70) freezes COLD. The
    // layer SHOWN has no entry here, and an entity on such a layer is drawn.
    text.layers = "0\nLAYER\n2\nOFF\n62\n-1\n70\n0\n0\nLAYER\n2\nCOLD\n62\n1\n70\n1\n";
    // On layer "0", on its own shown layer, on an off one, invisible.
    text.block("MIXED", line_at(0) + "0\nLINE\n8\nSHOWN\n10\n1\n20\n0\n11\n1\n21\n1\n" +
                            "0\nLINE\n8\nOFF\n10\n2\n20\n0\n11\n2\n21\n1\n" +
                            line_at(3, "60\n1\n"));
    // Content on layer "0" takes the reference's layer. With the reference on an off layer, that
    // line disappears while the one on SHOWN stays. A frozen layer is stronger: the reference is
    // left out with everything in it.
    text.entities = insert_of("MIXED") +                  // 0 and SHOWN
                    insert_of("MIXED", 10, "8\noff\n") +  // SHOWN only
                    insert_of("MIXED", 20, "8\nCOLD\n") + // nothing
                    "0\nLINE\n8\nDefPoints\n10\n0\n20\n0\n11\n1\n21\n1\n" + line_at(5, "60\n1\n");
    Converted c = convert(text.bytes());
    EXPECT_EQ(c.stats[Counter::Primitives], 3u);
    EXPECT_EQ(c.stats[Counter::Inserts], 2u);
    // The reference on COLD, the line on DefPoints and the invisible line. Hidden lines inside a
    // block do not count, and neither does the reference on the off layer, which still draws its
    // SHOWN line.
    EXPECT_EQ(c.stats[Counter::Hidden], 3u);
    // Both lines outside the blocks are hidden, and lines drawn out of a block add to the
    // primitives but not to this counter.
    EXPECT_EQ(c.stats[Counter::Lines], 0u);
    // The SHOWN line is at 1 in the block and the reference at 10, which gives 11. The block's
    // layer "0" line would have landed at 10, and the next check wants it absent.
    EXPECT_EQ(occurrences(c.element, "<line x1=\"11\""), 1u);
    EXPECT_EQ(occurrences(c.element, "<line x1=\"10\""), 0u);
}

TEST(FullWalk, PaperSpaceIsLeftOutAndCountedHidden) {
    struct Case {
        std::string name;
        DrawingText text;
        // Expected counters. An entity in paper space must add to hidden and to no other of them.
        std::uint64_t lines, inserts, hidden, unsupported, primitives;
    };
    std::vector<Case> cases;
    {
        DrawingText t;
        // Group 67 puts an entity in paper space when it is 1. A 0 means the same as leaving it
        // out, so two of the three lines are drawn.
        t.entities = line_at(0) + line_at(1, "67\n1\n") + line_at(2, "67\n0\n");
        cases.push_back({"lines beside each other in both spaces", t, 2, 0, 1, 0, 2});
    }
    {
        DrawingText t;
        // The space is looked at before the type: the solid in paper space counts as hidden and
        // only the other one as unsupported.
        t.entities = "0\n3DSOLID\n8\n0\n67\n1\n0\n3DSOLID\n8\n0\n";
        cases.push_back({"a type only counted, in paper space", t, 0, 0, 1, 1, 0});
    }
    {
        DrawingText t;
        for (const char* name :
             {"*Paper_Space", "*PAPER_SPACE12", "$paper_space", "*Paper_Space_X"})
            t.block(name, line_at(0));
        // A layout's name may begin with * or $, be in either case and end in digits.
        // "*Paper_Space_X" has another ending, so it is an ordinary block and the one reference
        // drawn.
        t.entities = insert_of("*Paper_Space") + insert_of("*PAPER_SPACE12") +
                     insert_of("$PAPER_SPACE") + insert_of("*Paper_Space_X");
        cases.push_back({"references to paper layouts by name", t, 0, 1, 3, 0, 1});
    }
    {
        DrawingText t;
        // Group 340 of a record is the handle of its layout, and 0 means none. SHEET is therefore
        // a layout although its name does not say so, and "Sheet" has to match it without regard
        // to case.
        t.records = "0\nBLOCK_RECORD\n2\nSheet\n340\n2A\n"
                    "0\nBLOCK_RECORD\n2\nPART\n340\n0\n"
                    "0\nBLOCK_RECORD\n2\n*Model_Space\n340\n1F\n";
        t.block("SHEET", line_at(0));
        t.block("PART", line_at(1));
        t.block("*Model_Space", "");
        t.entities = insert_of("SHEET") + insert_of("PART");
        cases.push_back({"a block whose record names a layout", t, 0, 1, 1, 0, 1});
    }
    {
        DrawingText t;
        // Where the block is drawn decides, not the space its content was made in.
        t.block("MADE IN PAPER", line_at(0, "67\n1\n"));
        // The same block is referred to from model space and from paper space. The first reference
        // draws the line in spite of that line's own 67; the second is left out as a whole.
        t.entities = insert_of("MADE IN PAPER") + insert_of("MADE IN PAPER", 5, "67\n1\n");
        cases.push_back({"a block's content in paper space", t, 0, 1, 1, 0, 1});
    }
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Converted c = convert(t.text.bytes());
        EXPECT_EQ(c.stats[Counter::Lines], t.lines);
        EXPECT_EQ(c.stats[Counter::Inserts], t.inserts);
        EXPECT_EQ(c.stats[Counter::Hidden], t.hidden);
        EXPECT_EQ(c.stats[Counter::Unsupported], t.unsupported);
        EXPECT_EQ(c.stats[Counter::Primitives], t.primitives);
        // What is left out adds nothing to the bound either.
        EXPECT_EQ(plan_of(c).primitive_bound, t.primitives);
        // Leaving paper space out is normal and gives no warning.
        EXPECT_TRUE(plan_of(c).warnings.empty());
    }
}

TEST(FullWalk, TablesDrawTheBlockTheyName) {
    // The reference's groups, then cells that reuse 2, 10 and 11 for their own values.
    const auto table = [](const std::string& block, const std::string& direction,
                          const std::string& extra = "") {
        // The extra groups stand before the first subclass marker, where the layer and the space
        // belong. The block's name and insertion point come under AcDbBlockReference and the
        // direction under AcDbTable, so the reader has to tell the groups apart by section.
        return "0\nACAD_TABLE\n8\n0\n" + extra + "100\nAcDbBlockReference\n2\n" + block +
               "\n10\n5\n20\n7\n30\n0\n100\nAcDbTable\n" + direction +
               "91\n1\n92\n1\n171\n1\n1\nCELL\n2\nMORE TEXT\n10\n99\n11\n99\n21\n99\n";
    };
    struct Case {
        std::string name;
        std::string entities;
        std::uint64_t tables, hidden, primitives;
        std::string line; // the block's line where it lands; empty for none
    };
    // The direction (0, 1) is a quarter turn: the block's line from (0, 0) to (0, 1) turns to (-1,
    // 0), and moved to (5, 7) it ends at (4, 7). Y is negated in the output, hence y = -7 at both
    // ends. Without a direction the table is not turned.
    const Case cases[] = {
        {"at its insertion point", table("*T1", ""), 1, 0, 1, R"(x1="5" y1="-7")"},
        {"turned to its direction", table("*t1", "11\n0\n21\n1\n31\n0\n"), 1, 0, 1,
         R"(x1="5" y1="-7" length1="1.5" end1="none" x2="4" y2="-7")"},
        {"on a frozen layer", table("*T1", "", "8\nCOLD\n"), 0, 1, 0, ""},
        {"in paper space", table("*T1", "", "67\n1\n"), 0, 1, 0, ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        DrawingText text;
        text.layers = "0\nLAYER\n2\nCOLD\n62\n1\n70\n1\n";
        text.block("*T1", line_at(0));
        text.entities = t.entities;
        Converted c = convert(text.bytes());
        EXPECT_EQ(c.stats[Counter::Tables], t.tables);
        EXPECT_EQ(c.stats[Counter::Hidden], t.hidden);
        EXPECT_EQ(c.stats[Counter::Unsupported], 0u);
        EXPECT_EQ(c.stats[Counter::Primitives], t.primitives);
        EXPECT_EQ(plan_of(c).primitive_bound, t.primitives);
        if (!t.line.empty()) {
            EXPECT_EQ(occurrences(c.element, "<line " + t.line), 1u) << c.element;
        }
    }
    // A table whose block is missing is named as a reference's would be.
    DrawingText text;
    text.entities = table("*T9", "");
    Converted c = convert(text.bytes());
    ASSERT_EQ(plan_of(c).warnings.size(), 1u);
    EXPECT_EQ(plan_of(c).warnings[0].text,
              "block \"*T9\" is not defined: its reference is not drawn");
    // The table is counted although its block is missing and nothing is drawn.
    EXPECT_EQ(c.stats[Counter::Tables], 1u);
}

TEST(FullWalk, MultileadersDrawTheirBlockContent) {
    // The context names the block by its record's handle (341); the entity's own 341 is its
    // style's handle and must not be taken for it.
    const auto multileader = [](const std::string& record, const std::string& content = "1") {
        // Inside the context, 15 and 25 are the block's position, 16, 26 and 36 its scale and 46
        // its angle in radians. Group 172 after the closing brace says what the content is: 1
        // draws the block, 2 is text.
        return "0\nMULTILEADER\n8\n0\n300\nCONTEXT_DATA{\n341\n" + record +
               "\n15\n5\n25\n7\n16\n2\n26\n2\n36\n2\n46\n1.5707963267948966\n301\n}\n"
               "341\n8A\n172\n" +
               content + "\n";
    };
    struct Case {
        std::string name;
        std::string entities;
        std::uint64_t primitives;
        // The leader counts as 1 even where it draws nothing. MARK adds its line, which makes 2.
        // LOOP adds its line and the leader inside it, which makes 3, and the content of that
        // inner leader is cut.
        std::uint64_t bound; // the leader's own estimate and the block's lines
        std::string warning;
    };
    // The handle "8b" must find the record "8B". A handle without a record is passed over in
    // silence, while a record whose block is missing is reported by the block's name.
    const Case cases[] = {
        {"at its position, scaled and turned", multileader("8b"), 1, 2, ""},
        {"content that is text", multileader("8B", "2"), 0, 1, ""},
        {"a handle naming no record", multileader("77"), 0, 1, ""},
        {"a record without its block", multileader("8C"), 0, 1,
         "block \"GONE\" is not defined: its reference is not drawn"},
        {"content showing itself", multileader("8D"), 1, 3,
         "block \"LOOP\" refers to itself: it is drawn once, without the reference that closes "
         "the loop"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        DrawingText text;
        text.records = "0\nBLOCK_RECORD\n5\n8A\n2\nSTYLE BLOCK\n0\nBLOCK_RECORD\n5\n8B\n2\nMARK\n"
                       "0\nBLOCK_RECORD\n5\n8C\n2\nGONE\n0\nBLOCK_RECORD\n5\n8D\n2\nLOOP\n";
        // Handle 8A leads here. Taking the style's handle for the content would draw this line at
        // 9 and break both the place and the counts expected.
        text.block("STYLE BLOCK", line_at(9));
        text.block("MARK", line_at(0));
        text.block("LOOP", line_at(0) + multileader("8D"));
        text.entities = t.entities;
        Converted c = convert(text.bytes());
        // Only the leader among the drawing's entities is counted, not the second one that LOOP
        // contains.
        EXPECT_EQ(c.stats[Counter::Leaders], 1u);
        EXPECT_EQ(c.stats[Counter::Primitives], t.primitives);
        EXPECT_EQ(plan_of(c).primitive_bound, t.bound);
        if (t.primitives == 1) {
            // The line (0, 0)-(0, 1) twice as long, a quarter turn, its base point at (5, 7).
            EXPECT_EQ(occurrences(c.element, R"(<line x1="5" y1="-7" length1="1.5" end1="none" )"
                                             R"(x2="3" y2="-7")"),
                      1u)
                << c.element;
        }
        if (t.warning.empty()) {
            EXPECT_TRUE(plan_of(c).warnings.empty());
        } else {
            ASSERT_EQ(plan_of(c).warnings.size(), 1u);
            EXPECT_EQ(plan_of(c).warnings[0].text, t.warning);
        }
    }
}

TEST(FullWalk, MultileaderBlockContentColourIsWhatByblockTakes) {
    struct Case {
        // A signed 32-bit number whose top byte says what kind of colour it is, with the value in
        // the bytes below. Empty leaves the group out.
        std::string raw; // 93 of the context
        std::string color;
    };
    const Case cases[] = {
        {"", "blue"},               // BYBLOCK when absent: the leader's own
        {"-1023410175", "red"},     // 0xC3000001: ACI 1
        {"-1040122112", "green"},   // 0xC200FF00: a true colour
        {"-1073741824", "magenta"}, // 0xC0000000: the leader's layer
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.raw);
        DrawingText text;
        text.layers = "0\nLAYER\n2\nNOTES\n62\n6\n70\n0\n";
        text.records = "0\nBLOCK_RECORD\n5\n8B\n2\nMARK\n";
        // Colour 0 is BYBLOCK, so the line shows whatever colour the leader hands to its content.
        text.block("MARK", line_at(0, "62\n0\n"));
        // The leader's own colour is 5, blue, and its layer's is 6, magenta. The two differ so
        // that the result tells which of them was taken.
        text.entities = "0\nMULTILEADER\n8\nNOTES\n62\n5\n300\nCONTEXT_DATA{\n341\n8B\n" +
                        (t.raw.empty() ? "" : "93\n" + t.raw + "\n") + "301\n}\n172\n1\n";
        Converted c = convert(text.bytes());
        EXPECT_EQ(occurrences(c.element, "color:" + t.color + "\""), 1u) << c.element;
    }
}

TEST(FullWalk, PropertiesResolveThroughLayersAndReferences) {
    DrawingText text;
    text.layers = "0\nLAYER\n2\nRED\n62\n1\n6\nDASHED\n370\n50\n70\n0\n"
                  "0\nLAYER\n2\nDIM\n62\n-3\n420\n1193046\n70\n0\n";
    // These lines are not converted. They are here so that the linetypes HIDDEN and ByBlock get
    // into the drawing's names, where the look-up below finds their indexes.
    text.entities =
        line_at(0, "6\nDASHED\n") + line_at(0, "6\nHIDDEN\n") + line_at(0, "6\nByBlock\n");
    dxf::LoadResult loaded = dxf::load_drawing_from_bytes(text.bytes());
    const auto& drawing = std::get<dxf::DxfDrawing>(loaded);
    DrawingTables tables = make_drawing_tables(drawing);
    // Properties hold indexes into the drawing's names, not the names themselves. The comparison
    // is exact, so the spelling must be that of the text above.
    auto id = [&](std::string_view name) {
        for (size_t i = 0; i < drawing.names.size(); ++i)
            if (drawing.names[i] == name) return static_cast<std::uint32_t>(i);
        ADD_FAILURE() << name;
        return 0u;
    };
    const std::uint32_t red = id("RED"), dim = id("DIM"), dashed = id("DASHED");
    const std::uint32_t hidden = id("HIDDEN"), byblock = id("ByBlock");
    // What a reference hands on: layer, colour, true colour, linetype and lineweight. Each value
    // differs from those of both layers, so a mix-up between sources shows.
    const Inherited reference{red, 5, 0x00FF00, hidden, 35};
    struct Case {
        std::string name;
        dxf::CommonFields common;
        Inherited parent;
        Inherited want;
    };
    // The two structures list their values in different orders: CommonFields has layer, linetype,
    // true colour, colour and lineweight, Inherited has layer, colour, true colour, linetype and
    // lineweight. Colour 256, lineweight -1 and linetype 0 mean BYLAYER; colour 0, lineweight -2
    // and the linetype ByBlock mean BYBLOCK. A true colour of -1 is none.
    const Case cases[] = {
        {"all BYLAYER on its layer", {red, 0, -1, 256, -1, 0}, reference, {red, 1, -1, dashed, 50}},
        {"layer 0 takes the reference's layer",
         {0, 0, -1, 256, -1, 0},
         reference,
         {red, 1, -1, dashed, 50}},
        {"BYBLOCK takes the reference's",
         {dim, byblock, -1, 0, -2, 0},
         reference,
         {dim, 5, 0x00FF00, hidden, 35}},
        {"an off layer's colour and true colour",
         {dim, 0, -1, 256, -3, 0},
         {},
         {dim, 3, 0x123456, 0, -3}},
        {"its own values",
         {dim, hidden, 0xABCDEF, 4, 25, 0},
         reference,
         {dim, 4, 0xABCDEF, hidden, 25}},
        {"at the top level", {0, 0, -1, 0, -2, 0}, {}, {0, 7, -1, 0, -3}},
    };
    for (const Case& t : cases) {
        Inherited got = resolve_properties(drawing, tables, t.common, t.parent);
        EXPECT_EQ(got.layer, t.want.layer) << t.name;
        EXPECT_EQ(got.color, t.want.color) << t.name;
        EXPECT_EQ(got.true_color, t.want.true_color) << t.name;
        EXPECT_EQ(got.linetype, t.want.linetype) << t.name;
        EXPECT_EQ(got.lineweight, t.want.lineweight) << t.name;
    }
}

// The texts of an element, one "text@x,y,font size" each, in the order written.
std::vector<std::string> texts_of(const std::string& element) {
    std::vector<std::string> out;
    // The space before the name keeps it from matching the end of a longer one. The added 3 steps
    // over that space, the equals sign and the opening quote. The attribute must be present after
    // the given position.
    const auto value = [&](size_t from, const std::string& name) {
        const size_t at = element.find(" " + name + "=\"", from) + name.size() + 3;
        return element.substr(at, element.find('"', at) - at);
    };
    for (size_t at = element.find("<text "); at != std::string::npos;
         at = element.find("<text ", at + 1)) {
        const std::string font = value(at, "font");
        const size_t comma = font.find(',');
        // The font size is the second of the comma-separated parts of the font, taken from between
        // the first and the second comma.
        out.push_back(value(at, "text") + "@" + value(at, "x") + "," + value(at, "y") + "," +
                      font.substr(comma + 1, font.find(',', comma + 1) - comma - 1));
    }
    return out;
}

// The multi-line attribute of R2018 as written by an independent DXF library: after its
// subclass marker 71 (2: multi-line), 72 and 11/21, then 101 and the MTEXT's own groups.
std::string multi_line_attribute(const std::string& entity, const std::string& tag_groups) {
    // The tag comes from the caller, because an ATTDEF may also need its prompt (3). The entity's
    // name picks the subclass marker, and the groups after 101 belong to the embedded MTEXT and
    // not to the attribute.
    return "0\n" + entity +
           "\n8\n0\n100\nAcDbText\n10\n50\n20\n25\n40\n2.5\n1\nfirst line\n11\n50\n21\n25\n"
           "100\n" +
           (entity == "ATTRIB" ? "AcDbAttribute" : "AcDbAttributeDefinition") + "\n280\n0\n" +
           tag_groups +
           "70\n0\n74\n3\n71\n2\n72\n0\n11\n50\n21\n25\n101\nEmbedded Object\n10\n50\n20\n25\n"
           "40\n2.5\n41\n0\n71\n1\n72\n5\n1\nfirst line\\Psecond line\n";
}

TEST(FullWalk, MultiLineAttributesAreLaidOutAsTheirMtext) {
    // Its first line's capitals hang from the insertion point (attachment 1), the second line
    // 5/3 of the height below; 71 = 2 is not the text's backwards flag, nor is the 11 after it
    // an alignment point, so the lines start at 50.
    const std::vector<std::string> two_lines = {"first line@50,-22.5,2.73",
                                                "second line@50,-18.333333333333332,2.73"};
    DrawingText text;
    text.block("SYM", line_at(0));
    // Group 66 announces that attributes follow the reference, and SEQEND ends them. The capitals
    // are 2.5 high, so the first baseline is at 25 - 2.5 = 22.5 and the second at 22.5 - 2.5 x 5/3
    // = 18.33, both negated in the output.
    text.entities =
        insert_of("SYM", 0, "66\n1\n") + multi_line_attribute("ATTRIB", "2\nTAG\n") + "0\nSEQEND\n";
    Converted c = convert(text.bytes());
    EXPECT_EQ(texts_of(c.element), two_lines);
    EXPECT_EQ(c.stats[Counter::Attributes], 1u);

    // The form with an extended record: its 10, 40 and 2 are not the attribute's.
    const std::string xrecord = "100\nAcDbXrecord\n280\n1\n70\n2\n10\n0\n20\n0\n40\n1\n2\nTAG\n";
    std::string attribute = multi_line_attribute("ATTRIB", "2\nTAG\n");
    const std::string groups = "74\n3\n71\n2\n72\n0\n11\n50\n21\n25\n";
    // The attribute's own groups from 74 to the alignment point make way for the record. The text
    // looked for must match the builder's output exactly, or replace throws because nothing was
    // found.
    attribute.replace(attribute.find(groups), groups.size(), xrecord);
    text.entities = insert_of("SYM", 0, "66\n1\n") + attribute + "0\nSEQEND\n";
    EXPECT_EQ(texts_of(convert(text.bytes()).element), two_lines);

    // A single-line attribute that writes its 71 after the marker keeps it: backwards, its box
    // lies left of the point.
    std::string single = multi_line_attribute("ATTRIB", "2\nTAG\n");
    // Cuts the embedded object off and keeps the groups before it, including 71 = 2, which now
    // does mean backwards.
    single.resize(single.find("101\n"));
    text.entities = insert_of("SYM", 0, "66\n1\n") + single + "0\nSEQEND\n";
    const std::vector<std::string> got = texts_of(convert(text.bytes()).element);
    ASSERT_EQ(got.size(), 1u);
    // The number after the @ is x, and std::stod stops at the comma behind it.
    EXPECT_LT(std::stod(got[0].substr(got[0].find('@') + 1)), 50) << got[0];
}

// Outside any block an ATTDEF shows its tag; in a block only a constant one is drawn, with its
// value: the others are the templates of the references' ATTRIBs.
TEST(FullWalk, AttributeDefinitionsAsCadShowsThem) {
    const std::string plain = "0\nATTDEF\n8\n0\n10\n1\n20\n2\n40\n2\n1\nvalue\n2\nTAG\n";
    const std::string constant = "0\nATTDEF\n8\n0\n10\n1\n20\n2\n40\n2\n1\nfixed\n2\nC\n70\n2\n";
    // Flags 3 are constant (2) and invisible (1) together: being constant is not enough to be
    // drawn.
    const std::string hidden = "0\nATTDEF\n8\n0\n10\n1\n20\n2\n40\n2\n1\nnone\n2\nI\n70\n3\n";
    DrawingText text;
    text.block("SYM", plain + constant + hidden);
    // The block is inserted at 10, so its constant text at 1 lands at 11, while the same
    // definition outside the block stays at 1. The multi-line definition shows its tag on one line
    // and not its two lines of value.
    text.entities = insert_of("SYM", 10) + plain + multi_line_attribute("ATTDEF", "3\n\n2\nML\n");
    Converted c = convert(text.bytes());
    EXPECT_EQ(texts_of(c.element),
              (std::vector<std::string>{"fixed@11,-2,2.18", "TAG@1,-2,2.18", "ML@50,-22.5,2.73"}));
    // The two definitions outside the block count; the constant one drawn through the reference
    // does not.
    EXPECT_EQ(c.stats[Counter::Attributes], 2u);
    EXPECT_EQ(c.stats[Counter::Unsupported], 0u);
}

// The text of a dimension is the MTEXT of its picture block, laid out as that MTEXT alone.
TEST(FullWalk, DimensionTextIsItsBlocksMtext) {
    const std::string mtext = "0\nMTEXT\n8\n0\n10\n5\n20\n1\n40\n2.5\n71\n5\n1\n\\A1;12.5\n";
    DrawingText alone;
    // The expected place and size come from converting the text alone, so the test holds whatever
    // the layout rules are. The check on "12.5" makes sure that the alignment code before it was
    // taken out.
    alone.entities = mtext;
    const std::vector<std::string> want = texts_of(convert(alone.bytes()).element);
    ASSERT_EQ(want.size(), 1u);
    EXPECT_EQ(want[0].substr(0, want[0].find('@')), "12.5");

    DrawingText text;
    text.block("*D1", line_at(0) + mtext);
    // The dimension has a text (1) and a measured value (42) of its own. Neither may be drawn
    // beside the block's MTEXT, or the comparison would find a second text.
    text.entities = "0\nDIMENSION\n8\n0\n2\n*D1\n70\n32\n1\n<>\n42\n12.5\n";
    Converted c = convert(text.bytes());
    EXPECT_EQ(texts_of(c.element), want);
    EXPECT_EQ(c.stats[Counter::Dimensions], 1u);
}

} // namespace
} // namespace qm
