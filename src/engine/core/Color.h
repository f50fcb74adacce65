#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Mathf.h"

namespace engine {

// A linear RGBA colour with float channels, nominally in [0, 1]; nothing clamps them except the
// conversion to Color32.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // Default-constructs to transparent black (0, 0, 0, 0), like the reference engine.
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Opaque: a = 1.
  constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}

  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  // Not pure yellow: (1, 0.92156863, 0.015686275, 1), like the reference engine.
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  static const Color clear;

  // Luma with the Rec. 601 weights 0.299, 0.587, 0.114; alpha is ignored.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Largest of r, g and b; alpha is ignored.
  constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
  // Three decimals, "RGBA(1.000, 0.000, 0.000, 1.000)".
  std::string ToString() const;

  // t is clamped to [0, 1].
  static constexpr Color Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
  // Opaque colour from hue, saturation and value, each in [0, 1]; hue wraps, so 1 is red again.
  static Color HSVToRGB(float h, float s, float v);
  // h in [0, 1) (0 for greys), s and v in [0, 1] for colours in range; alpha is ignored.
  static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);

  friend constexpr Color operator+(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
  }
  friend constexpr Color operator-(const Color& a, const Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
  }
  // Component-wise, alpha included.
  friend constexpr Color operator*(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
  }
  // Scales all four channels, alpha included.
  friend constexpr Color operator*(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a * f};
  }
  friend constexpr Color operator*(float f, const Color& c) { return c * f; }
  friend constexpr Color operator/(const Color& c, float f) {
    return {c.r / f, c.g / f, c.b / f, c.a / f};
  }
  constexpr Color& operator+=(const Color& c) { return *this = *this + c; }
  constexpr Color& operator-=(const Color& c) { return *this = *this - c; }
  constexpr Color& operator*=(const Color& c) { return *this = *this * c; }
  constexpr Color& operator*=(float f) { return *this = *this * f; }
  constexpr Color& operator/=(float f) { return *this = *this / f; }
  // Exact comparison; use Approximately(a, b, eps) for computed colours.
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// True when every channel differs by at most eps.
inline bool Approximately(const Color& a, const Color& b, float eps = 1e-5f) {
  return std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps &&
         std::abs(a.a - b.a) <= eps;
}

// An 8-bit-per-channel colour, as stored in textures and vertex data.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Implicit; each channel becomes Round(Clamp01(c) * 255), halves rounding to even.
  Color32(const Color& c)  // NOLINT(google-explicit-constructor)
      : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
  // Implicit; each channel becomes byte / 255.
  constexpr operator Color() const {  // NOLINT(google-explicit-constructor)
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  friend constexpr bool operator==(const Color32&, const Color32&) = default;

 private:
  static std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
  }
};

// Accepts "#RGB", "#RGBA", "#RRGGBB" and "#RRGGBBAA" (hex digits in either case; alpha defaults
// to FF) and the names red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia,
// white, silver, grey, black, orange, brown, maroon, green, olive, navy, teal, aqua and magenta
// in any case, with their HTML values. Anything else, including surrounding spaces, returns
// false and leaves color unchanged.
bool TryParseHtmlString(std::string_view html, Color& color);
// "RRGGBBAA" in upper-case hex, without '#', after the Color32 conversion.
std::string ToHtmlStringRGBA(const Color& color);
// "RRGGBB"; as ToHtmlStringRGBA without alpha.
std::string ToHtmlStringRGB(const Color& color);

inline Color Color::HSVToRGB(float h, float s, float v) {
  const float h6 = Mathf::Repeat(h, 1.0f) * 6.0f;
  // h6 can round up to 6.0 for h just below 1; sector 5 with f == 1 is still exact there.
  const int sector = Mathf::Min(static_cast<int>(std::floor(h6)), 5);
  const float f = h6 - static_cast<float>(sector);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

inline void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
  const float max = rgb.maxColorComponent();
  const float min = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
  const float delta = max - min;
  v = max;
  s = max > 0.0f ? delta / max : 0.0f;
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  float sixths;
  if (max == rgb.r) {
    sixths = (rgb.g - rgb.b) / delta;
  } else if (max == rgb.g) {
    sixths = 2.0f + (rgb.b - rgb.r) / delta;
  } else {
    sixths = 4.0f + (rgb.r - rgb.g) / delta;
  }
  h = sixths / 6.0f;
  if (h < 0.0f) h += 1.0f;
  if (h >= 1.0f) h = 0.0f;
}

namespace detail {

inline int HtmlHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Case-insensitive for a; lowerCaseName must already be lower case.
inline bool HtmlNameEquals(std::string_view a, std::string_view lowerCaseName) {
  if (a.size() != lowerCaseName.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerCaseName[i]) return false;
  }
  return true;
}

}  // namespace detail

inline bool TryParseHtmlString(std::string_view html, Color& color) {
  if (html.empty()) return false;
  if (html[0] != '#') {
    struct Named {
      std::string_view name;
      std::uint32_t rgb;
    };
    static constexpr Named kNames[] = {
        {"red", 0xFF0000},      {"cyan", 0x00FFFF},      {"blue", 0x0000FF},
        {"darkblue", 0x00008B}, {"lightblue", 0xADD8E6}, {"purple", 0x800080},
        {"yellow", 0xFFFF00},   {"lime", 0x00FF00},      {"fuchsia", 0xFF00FF},
        {"white", 0xFFFFFF},    {"silver", 0xC0C0C0},    {"grey", 0x808080},
        {"black", 0x000000},    {"orange", 0xFFA500},    {"brown", 0xA52A2A},
        {"maroon", 0x800000},   {"green", 0x008000},     {"olive", 0x808000},
        {"navy", 0x000080},     {"teal", 0x008080},      {"aqua", 0x00FFFF},
        {"magenta", 0xFF00FF},
    };
    for (const Named& named : kNames) {
      if (detail::HtmlNameEquals(html, named.name)) {
        color = Color32(static_cast<std::uint8_t>(named.rgb >> 16),
                        static_cast<std::uint8_t>(named.rgb >> 8),
                        static_cast<std::uint8_t>(named.rgb), 255);
        return true;
      }
    }
    return false;
  }

  const std::string_view hex = html.substr(1);
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
  int digits[8];
  for (std::size_t i = 0; i < hex.size(); ++i) {
    digits[i] = detail::HtmlHexDigit(hex[i]);
    if (digits[i] < 0) return false;
  }
  std::uint8_t channels[4] = {0, 0, 0, 255};
  const bool shortForm = hex.size() <= 4;
  const std::size_t count = shortForm ? hex.size() : hex.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    // A short-form digit d stands for the byte dd, so "#F80" is "#FF8800".
    channels[i] = static_cast<std::uint8_t>(shortForm ? digits[i] * 17
                                                      : digits[2 * i] * 16 + digits[2 * i + 1]);
  }
  color = Color32(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

inline std::string ToHtmlStringRGBA(const Color& color) {
  const Color32 c = color;
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
}

inline std::string ToHtmlStringRGB(const Color& color) {
  const Color32 c = color;
  return fmt::format("{:02X}{:02X}{:02X}", c.r, c.g, c.b);
}

}  // namespace engine

template <>
struct fmt::formatter<engine::Color> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  template <typename FormatContext>
  auto format(const engine::Color& c, FormatContext& ctx) const {
    return fmt::format_to(ctx.out(), "RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
  }
};

inline std::string engine::Color::ToString() const {
  return fmt::format("{}", *this);
}
