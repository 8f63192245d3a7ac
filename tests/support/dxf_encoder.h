#pragma once
// Builds binary DXF and DXB files from readable lists, so that every fixture can be read and
// changed in the test that uses it.

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace qm::test {

enum class CodeWidth { One, Two };

// The eight bytes of a double, little-endian.
std::string double_bytes(double value);

// One group code: one byte (FF and two bytes for codes above 254) or always two bytes.
std::string binary_code(int code, CodeWidth width);
// A value written as in text DXF, encoded by the type its code implies: strings with their
// NUL, numbers at their binary size, chunks (hex text) as a length byte and the bytes.
std::string binary_value(int code, const std::string& text);
// The sentinel followed by the pairs.
std::string binary_dxf(const Pairs& pairs, CodeWidth width);

// DXB record types.
namespace dxb {
constexpr int END = 0, LINE = 1, POINT = 2, CIRCLE = 3, ARC = 8, TRACE = 9, SOLID = 11, SEQEND = 17,
              POLYLINE = 19, VERTEX = 20, LINE_3D = 21, FACE_3D = 22, SCALE = 128, LAYER = 129,
              LINE_EXTENSION = 130, TRACE_EXTENSION = 131, BLOCK_BASE = 132, BULGE = 133,
              WIDTH = 134, NUMBER_MODE = 135, COLOUR = 136, LINE_3D_EXTENSION = 137;
}

// One DXB record: its type and its data items in order. Numbers are given as stored in
// integer mode (no scale applied), angles in degrees and bulges as plain values; the encoder
// packs them for the number mode that the list's own mode records select.
struct DxbItem {
    int type = 0;
    std::vector<double> numbers = {};
    std::string name = {}; // of a new-layer record
};

std::string dxb_records(const std::vector<DxbItem>& items); // records only, integer mode first
std::string dxb_file(const std::vector<DxbItem>& items);    // header, records, end record

} // namespace qm::test
