// Microbenchmarks of the hot pieces: number text, escaping, the tag sources, the element tree
// and one entity writer.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <variant>

#include "dxf/reader.h"
#include "dxf/text_tags.h"
#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/line.h"
#include "primitive_sink.h"
#include "xml_tree.h"

namespace {

// Splitmix64: steps the caller's state by a fixed odd constant and returns a scrambled copy. Equal
// seeds give equal sequences, so each run measures the same data. The unsigned overflow wraps by
// definition.
std::uint64_t mix(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The count must stay 4096, a power of two, because callers wrap their index with "& 4095" instead
// of checking the size.
std::vector<double> sample_values() {
    std::vector<double> v;
    std::uint64_t s = 42;
    for (int i = 0; i < 4096; ++i) {
        std::uint64_t r = mix(s);
        // One value in four keeps 53 random bits, scaled to -1000 up to just below 1000. The
        // others have at most four decimals: a remainder of 12345678 less 10000000 is 2345678,
        // which gives 234.5678.
        if (i % 4 == 0)
            v.push_back(static_cast<double>(r >> 11) * 0x1.0p-53 * 2000 - 1000);
        else
            v.push_back(static_cast<double>(static_cast<std::int64_t>(r % 20000001) - 10000000) /
                        10000.0);
    }
    return v;
}

void BM_format_number(benchmark::State& state) {
    auto values = sample_values();
    char buf[qm::MAX_NUMBER_TEXT];
    size_t i = 0;
    for (auto _ : state) {
        // The result is kept in use, and the clobber makes the compiler assume memory is read, so
        // the formatting cannot be dropped as dead work.
        benchmark::DoNotOptimize(qm::format_number_to(buf, values[i++ & 4095]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_format_number);

// Takes the same values in the same order as BM_format_number, so the two timings can be compared
// directly.
void BM_format_number_string(benchmark::State& state) {
    auto values = sample_values();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(qm::format_number(values[i++ & 4095]));
}
BENCHMARK(BM_format_number_string);

// The text has none of the five characters that XML has predefined entities for, so this times
// input in which nothing needs replacing.
void BM_append_escaped_plain(benchmark::State& state) {
    std::string text = "line-style:normal;line-weight:thin;filling:none;color:black";
    std::string out;
    for (auto _ : state) {
        // Without this the output would grow with every iteration. Clearing keeps the capacity in
        // practice, so allocation stops mattering after the first pass.
        out.clear();
        qm::append_escaped(out, text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_append_escaped_plain);

// The counterpart of the plain case: this text holds all five characters with predefined entities,
// some of them more than once.
void BM_append_escaped_marked(benchmark::State& state) {
    std::string text = "Relay <A> & \"B\" 'C' -> Door & frame";
    std::string out;
    for (auto _ : state) {
        out.clear();
        qm::append_escaped(out, text);
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts input bytes, not the longer escaped output, so it compares with the plain
    // case.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_append_escaped_marked);

// A run of LINE entities in release 2000 layout, as groups in both forms.
struct Sample {
    std::string text, binary;
};

// Each helper appends the same group to both strings, so the text and binary loads parse equal
// content. Values must go through the helpers, or the two forms drift apart.
Sample sample_entities(int count) {
    Sample s;
    // The explicit length covers 18 letters and spaces, CR, LF and 0x1A. The zero byte that ends
    // the signature is pushed separately.
    s.binary.append("AutoCAD Binary DXF\r\n\x1a", 21);
    s.binary.push_back('\0');
    // Text pads the code to three columns; binary stores two bytes, low byte first, so 330
    // (0x014A) becomes 4A 01.
    auto code = [&](int c) {
        char buf[8];
        int n = std::snprintf(buf, sizeof buf, "%3d\n", c);
        s.text.append(buf, static_cast<size_t>(n));
        s.binary.push_back(static_cast<char>(c & 0xFF));
        s.binary.push_back(static_cast<char>(c >> 8));
    };
    auto str = [&](int c, std::string_view v) {
        code(c);
        s.text.append(v).push_back('\n');
        s.binary.append(v).push_back('\0');
    };
    // The shortest text that reads back to the same double goes to one form, its eight raw bytes
    // to the other. The raw copy uses host order, so a little-endian host is assumed.
    auto real = [&](int c, double v) {
        code(c);
        char buf[40];
        s.text.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr).push_back('\n');
        char raw[8];
        std::memcpy(raw, &v, 8);
        s.binary.append(raw, 8);
    };
    str(0, "SECTION");
    str(2, "ENTITIES");
    auto values = sample_values();
    for (int i = 0; i < count; ++i) {
        str(0, "LINE");
        str(5, "1A2B");
        str(330, "1F");
        str(100, "AcDbEntity");
        str(8, "WALLS");
        str(100, "AcDbLine");
        for (int c : {10, 20, 30, 11, 21, 31})
            real(c, values[static_cast<size_t>(i * 6 + c) & 4095]);
    }
    str(0, "ENDSEC");
    str(0, "EOF");
    return s;
}

void BM_text_tag_source(benchmark::State& state) {
    Sample s = sample_entities(10000);
    // The sample is built before the loop and stays untimed. A source is used up by reading, so
    // each iteration needs a new one.
    for (auto _ : state) {
        qm::dxf::TextTagSource source(s.text);
        qm::dxf::Tag tag;
        std::uint64_t n = 0;
        while (source.next(tag)) ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_text_tag_source);

// Shared by both forms. A failed load ends the benchmark with an error, since timing the failure
// path would look like a very fast load.
void load_bench(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        auto result = qm::dxf::load_drawing_from_bytes(bytes);
        if (std::holds_alternative<qm::dxf::Error>(result)) {
            state.SkipWithError("the sample drawing does not load");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_load_text(benchmark::State& state) {
    load_bench(state, sample_entities(10000).text);
}
BENCHMARK(BM_load_text);

// The rate is relative to the size of the binary form, so compare the time per iteration, not the
// bytes per second, with BM_load_text.
void BM_load_binary(benchmark::State& state) {
    load_bench(state, sample_entities(10000).binary);
}
BENCHMARK(BM_load_binary);

// One large polygon's numbered point attributes, rendered as the sink does.
void BM_polygon_attributes(benchmark::State& state) {
    auto points = static_cast<std::uint64_t>(state.range(0));
    qm::PrimitiveList list;
    qm::begin_polygon(list, false, qm::STYLE_THIN);
    // Points go straight into the shared list, so they must be added between the begin and end
    // calls. They run (0.5, -0.25), (1, -0.5) and so on, all exact in binary.
    for (std::uint64_t k = 1; k <= points; ++k)
        list.points.push_back({static_cast<double>(k) * 0.5, -static_cast<double>(k) * 0.25});
    qm::end_polygon(list);
    std::string buffer;
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::render_attributes(buffer, list.items[0], list).size());
    // Each point counts as two items, one per coordinate: 100 points make 200 items per iteration.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points * 2));
}
BENCHMARK(BM_polygon_attributes)->Arg(100)->Arg(10000);

// A document of 10000 lines, streamed through the element backend.
void BM_stream_document(benchmark::State& state) {
    qm::XmlNode root = qm::XmlNode::create("definition");
    qm::XmlNode description = qm::XmlNode::create("description");
    auto values = sample_values();
    qm::PrimitiveList list;
    // Four values make a line, so the index wraps after 1024 lines and the 10000 lines repeat
    // those.
    for (int i = 0; i < 10000; ++i)
        qm::add_line(list,
                     {values[static_cast<size_t>(i * 4) & 4095],
                      values[static_cast<size_t>(i * 4 + 1) & 4095]},
                     {values[static_cast<size_t>(i * 4 + 2) & 4095],
                      values[static_cast<size_t>(i * 4 + 3) & 4095]},
                     qm::STYLE_THIN);
    // Writes to the null device are discarded, which keeps disk speed out of the timing.
    int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (auto _ : state) {
        // Stream, document and sink are made anew in each iteration because the document is ended
        // at its bottom; the primitives are only built once.
        qm::OutputStream out = qm::make_output_stream(fd, 1 << 18);
        qm::DocumentStream document = qm::begin_document(root, description, out);
        qm::ElementSink element(document, {});
        qm::sink_primitives(element, list);
        benchmark::DoNotOptimize(qm::end_document(document));
    }
    ::close(fd);
}
BENCHMARK(BM_stream_document);

// The LINE writer and the rendering of its primitive.
void BM_write_line(benchmark::State& state) {
    qm::dxf::DxfEntity entity{qm::dxf::LineFields{12.5, -3.25, 140.0625, 88.5, 0}, {}};
    qm::PrimitiveList list;
    std::string buffer;
    for (auto _ : state) {
        // Emptying the list keeps the new line at index 0, where the rendering below looks for it.
        qm::clear(list);
        qm::write_line(entity, qm::ROOT_TRANSFORM, list);
        benchmark::DoNotOptimize(qm::render_attributes(buffer, list.items[0], list).size());
    }
}
BENCHMARK(BM_write_line);

} // namespace

BENCHMARK_MAIN();
