// Micro-benchmarks of the field decoders, the inner loop of the data
// decoder: packed, zoned, binary, text and IBM float fields of an EBCDIC
// file, each over a block of varied values. Bytes per second is field bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "decode/code_page.h"
#include "decode/field_decoders.h"

namespace {

// Each benchmark describes one field with Format, has Block lay out kFields of them back to back
// before timing starts, and hands both to Run, which decodes the whole block once per iteration.
// The same count sizes the block, bounds the decode loop and scales the reported rates, so these
// agree.
constexpr int kFields = 4096;

CodePage Ebcdic() {
  CodePage page;
  std::string error;
  CodePage::Make("cp037", page, error);
  return page;
}

// KFIELDS fields of LENGTH bytes each made by MAKE from a random number.
template <typename Make>
std::vector<uint8_t> Block(int length, Make make) {
  // The fixed seed gives the same field values on every run, which keeps timings comparable.
  std::mt19937_64 random(7);
  std::vector<uint8_t> bytes(static_cast<size_t>(kFields) * length);
  for (int f = 0; f < kFields; ++f) make(random(), bytes.data() + static_cast<size_t>(f) * length);
  return bytes;
}

FieldFormat Format(FieldKind kind, int length, int scale = 0) {
  FieldFormat format;
  format.kind = kind;
  format.length = length;
  // Packed bytes hold two digits each, less one nibble for the sign, so 5 bytes give 9 digits.
  // Binary is set to 9 whatever the length.
  format.digits = static_cast<int16_t>(kind == FieldKind::kBinary ? 9 : kind == FieldKind::kPacked ? 2 * length - 1 : length);
  format.scale = static_cast<int16_t>(scale);
  format.is_signed = kind != FieldKind::kText;
  format.sign = SignPosition::kTrailing;
  return format;
}

void Run(benchmark::State& state, const FieldFormat& format, const std::vector<uint8_t>& bytes) {
  CodePage page = Ebcdic();
  std::string out;
  out.reserve(64 * 1024);
  for (auto _ : state) {
    // Clearing keeps the capacity, so later iterations reuse the buffer instead of timing its
    // growth.
    out.clear();
    for (int f = 0; f < kFields; ++f) {
      FieldResult r = DecodeField(format, bytes.data() + static_cast<size_t>(f) * format.length, page, out);
      benchmark::DoNotOptimize(r);
      out.push_back(',');
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFields * format.length);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFields);
}

void BM_PackedS9_7V99(benchmark::State& state) {
  FieldFormat format = Format(FieldKind::kPacked, 5, 2);
  Run(state, format, Block(5, [](uint64_t v, uint8_t* p) {
        // Fills from the right: a value ending in 1234 puts 0x34 in p[3] and 0x12 in p[2]. What is
        // left of v supplies the last digit and the sign.
        for (int i = 0; i < 4; ++i, v /= 100) p[3 - i] = static_cast<uint8_t>(((v / 10 % 10) << 4) | (v % 10));
        p[4] = static_cast<uint8_t>(((v % 10) << 4) | (v & 1 ? 0x0D : 0x0C));
      }));
}
BENCHMARK(BM_PackedS9_7V99);

void BM_ZonedS9_9(benchmark::State& state) {
  FieldFormat format = Format(FieldKind::kZoned, 9);
  Run(state, format, Block(9, [](uint64_t v, uint8_t* p) {
        // Read before the loop, which divides v away.
        bool negative = v & 1;
        for (int i = 8; i >= 0; --i, v /= 10) p[i] = static_cast<uint8_t>(0xF0 | (v % 10));
        // The sign replaces the last digit's zone: 0xF5 becomes 0xD5.
        if (negative) p[8] = static_cast<uint8_t>(0xD0 | (p[8] & 0x0F));
      }));
}
BENCHMARK(BM_ZonedS9_9);

void BM_BinaryS9_9(benchmark::State& state) {
  FieldFormat format = Format(FieldKind::kBinary, 4, 2);
  Run(state, format, Block(4, [](uint64_t v, uint8_t* p) {
        auto n = static_cast<int32_t>(v % 2000000000) - 1000000000;
        auto u = static_cast<uint32_t>(n);
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (24 - 8 * i));
      }));
}
BENCHMARK(BM_BinaryS9_9);

void BM_TextX20(benchmark::State& state) {
  FieldFormat format = Format(FieldKind::kText, 20);
  Run(state, format, Block(20, [](uint64_t v, uint8_t* p) {
        int used = static_cast<int>(v % 21);
        for (int i = 0; i < 20; ++i) p[i] = i < used ? static_cast<uint8_t>(0xC1 + (v >> i) % 9) : 0x40;
      }));
}
BENCHMARK(BM_TextX20);

void BM_IbmFloatComp2(benchmark::State& state) {
  FieldFormat format = Format(FieldKind::kFloat, 8);
  Run(state, format, Block(8, [](uint64_t v, uint8_t* p) {
        // Keeps the sign and fraction, limits the exponent byte to 0x38 through 0x47, and sets bit
        // 52 so the leading hex digit is nonzero, hence normalized.
        v = (v & 0x80FFFFFFFFFFFFFF) | (uint64_t{0x38 + (v >> 60) % 16} << 56) | (uint64_t{1} << 52);
        for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
      }));
}
BENCHMARK(BM_IbmFloatComp2);

}  // namespace

BENCHMARK_MAIN();
