// Integers stored little-endian in byte buffers (records of the work file
// and of the directory search).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace little_endian {

// On a little-endian host the bytes are the host's own, copied as they are;
// elsewhere they are put together one by one.
template <typename T>
void Put(uint8_t* out, T value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, sizeof value);
  } else {
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
  }
}

template <typename T>
T Get(const uint8_t* in) {
  if constexpr (std::endian::native == std::endian::little) {
    T value;
    std::memcpy(&value, in, sizeof value);
    return value;
  } else {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | static_cast<U>(static_cast<U>(in[i]) << (8 * i)));
    return static_cast<T>(u);
  }
}

}  // namespace little_endian
