#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

// Small helpers of the filter loops, inline so the loops stay vectorisable.
//
// The loops read and write whole pixels as 32-bit words: unit-stride loads, shifts
// and masks vectorise far better than groups of four bytes. Hot loops are also built
// a second time for AVX2 and picked at run time where the processor has it (the same
// operations, so both give the same bytes): a loop is written as an always-inline
// function marked MORVIK_PIXEL_LOOP and called through pixel::vectorised<loop>(...).
// The choice is an ordinary branch, not an ifunc, whose resolver would run before a
// sanitizer's runtime is up.
#define MORVIK_PIXEL_LOOP [[gnu::always_inline]] inline

namespace platform::image::pixel {

// Colours are worked on in 0 to 255 inside the filters.
inline constexpr float kFull = 255.0f;
inline constexpr float kRedWeight = 0.2125f;
inline constexpr float kGreenWeight = 0.7154f;
inline constexpr float kBlueWeight = 0.0721f;

// Bytes R, G, B, A in memory, as one word.
inline constexpr bool kLittleEndian = std::endian::native == std::endian::little;
inline constexpr int kRedShift = kLittleEndian ? 0 : 24;
inline constexpr int kGreenShift = kLittleEndian ? 8 : 16;
inline constexpr int kBlueShift = kLittleEndian ? 16 : 8;
inline constexpr uint32_t kAlphaMask = kLittleEndian ? 0xff000000u : 0x000000ffu;

inline float red(uint32_t p)
{
    return float((p >> kRedShift) & 0xff);
}

inline float green(uint32_t p)
{
    return float((p >> kGreenShift) & 0xff);
}

inline float blue(uint32_t p)
{
    return float((p >> kBlueShift) & 0xff);
}

inline uint32_t toByte(float value)
{
    return uint32_t(int(std::min(std::max(value, 0.0f), kFull) + 0.5f));
}

// A pixel of the given colours (0 to 255, clamped and rounded) and p's alpha.
inline uint32_t withColours(uint32_t p, float r, float g, float b)
{
    return toByte(r) << kRedShift | toByte(g) << kGreenShift | toByte(b) << kBlueShift | (p & kAlphaMask);
}

inline float luminance(uint32_t p)
{
    return kRedWeight * red(p) + kGreenWeight * green(p) + kBlueWeight * blue(p);
}

inline float clampUnit(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// GLSL's smoothstep; an empty edge range is a step.
inline float smoothstep(float edge0, float edge1, float x)
{
    if (edge1 <= edge0)
        return x < edge0 ? 0.0f : 1.0f;
    const float t = clampUnit((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Rows of kPixelFormat images are whole words, aligned.
inline uint32_t* words(uint8_t* row)
{
    return reinterpret_cast<uint32_t*>(row);
}

inline const uint32_t* words(const uint8_t* row)
{
    return reinterpret_cast<const uint32_t*>(row);
}

// True when the processor runs AVX2; asked once.
inline bool hasAvx2()
{
#if defined(__x86_64__)
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
#else
    return false;
#endif
}

// Each build inlines `Loop`, so the vectoriser sees the loop in that build's
// instruction set.
#if defined(__x86_64__)
template <auto Loop, class... Args>
[[gnu::target("avx2")]] void avx2Build(Args... args)
{
    Loop(args...);
}
#endif

template <auto Loop, class... Args>
void plainBuild(Args... args)
{
    Loop(args...);
}

template <auto Loop, class... Args>
void vectorised(Args... args)
{
#if defined(__x86_64__)
    if (hasAvx2()) {
        avx2Build<Loop>(args...);
        return;
    }
#endif
    plainBuild<Loop>(args...);
}

}  // namespace platform::image::pixel
