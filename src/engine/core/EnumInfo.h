/*
 * Links enumerators and their names in both directions through one table per enumeration. BM_ENUM
 * turns a member list into an EnumInfoOf overload that holds the table as a function-local static,
 * built on first call. EnumInfoFor finds that overload from the enumeration's type alone, and
 * EnumName uses it to look up a value. BM_ENUM has to be visible before these templates are first
 * used with the enumeration, because the concept is checked at that point.
 */
#pragma once
// Member names of enumerations, so that scene files can write `forceMode: Impulse`.
//
//   enum class ForceMode2D { Force = 0, Impulse = 1 };
//   BM_ENUM(ForceMode2D, Force, Impulse)
//
// BM_ENUM goes at namespace scope beside the enumeration (it is found by argument-dependent
// lookup). Values may be any ints; names are matched exactly.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct EnumInfo {
  std::string name;
  // Kept in the order given to BM_ENUM. Both lookups scan from the front, so order matters for
  // aliases: with {A, 1} and {B, 1} either name gives 1, but 1 reads back as A.
  std::vector<std::pair<std::string, int>> members;

  // For ForceMode2D, "Impulse" gives 1 while "impulse" gives no value. The result is optional
  // because 0 is an ordinary member value, as Force shows, and so can't stand for a miss.
  std::optional<int> ValueOf(std::string_view member) const {
    for (const auto& [n, v] : members)
      if (n == member) return v;
    return std::nullopt;
  }
  // The first member with the value, or empty.
  std::string_view NameOf(int value) const {
    // The binding must stay a reference: the returned view points into the stored string, and a
    // copy would die with the loop. The view is valid as long as this EnumInfo and its members are
    // left alone.
    for (const auto& [n, v] : members)
      if (v == value) return n;
    return {};
  }
};

// Satisfied when an EnumInfoOf overload accepts E* and returns exactly a const EnumInfo&. An
// overload written by hand that returns by value is rejected, as EnumInfoFor would otherwise hand
// out a reference to a temporary.
template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E* e) {
  { EnumInfoOf(e) } -> std::same_as<const EnumInfo&>;
};

template <ReflectedEnum E>
const EnumInfo& EnumInfoFor() {
  // The null pointer only carries the type for argument-dependent lookup, which searches the
  // namespace of E. An EnumInfoOf written by hand must not dereference it.
  return EnumInfoOf(static_cast<E*>(nullptr));
}

// EnumName(ForceMode2D::Impulse) casts to 1 and gives "Impulse"; a value without a listed member
// gives an empty view. With BM_ENUM the table is static, so the view can be kept without copying.
template <ReflectedEnum E>
std::string_view EnumName(E value) {
  return EnumInfoFor<E>().NameOf(static_cast<int>(value));
}

}  // namespace engine

// clang-format off
#define BM_ENUM_DETAIL_EXPAND(x) x
// Makes one table entry, such as {"Force", static_cast<int>(ForceMode2D::Force)}. The comma at the
// end lets entries follow each other directly, and a braced list allows the last one. The cast is
// needed because a scoped enumeration doesn't convert to int by itself.
#define BM_ENUM_DETAIL_MEMBER(E, m) {#m, static_cast<int>(E::m)},
#define BM_ENUM_DETAIL_1(E, m) BM_ENUM_DETAIL_MEMBER(E, m)
// Each level emits the first member and passes the rest one level down, until level 1 ends the
// chain. The levels need separate names because a macro isn't expanded again inside its own
// expansion. The EXPAND wrapper forces another scan, for preprocessors that hand __VA_ARGS__ on as
// a single argument.
#define BM_ENUM_DETAIL_2(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_1(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_3(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_2(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_4(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_3(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_5(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_4(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_6(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_5(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_7(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_6(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_8(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_7(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_9(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_8(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_10(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_9(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_11(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_10(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_12(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_11(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_13(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_12(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_14(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_13(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_15(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_14(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_16(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_15(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_17(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_16(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_18(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_17(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_19(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_18(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_20(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_19(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_21(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_20(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_22(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_21(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_23(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_22(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_24(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_23(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_25(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_24(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_26(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_25(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_27(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_26(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_28(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_27(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_29(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_28(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_30(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_29(E, __VA_ARGS__))
#define BM_ENUM_DETAIL_31(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_30(E, __VA_ARGS__))
// The highest level. A longer chain also needs another numbered parameter in the PICK macro and
// another entry at the front of the list in the MEMBERS macro, since all three have to agree on
// the maximum.
#define BM_ENUM_DETAIL_32(E, m, ...) BM_ENUM_DETAIL_MEMBER(E, m) BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_31(E, __VA_ARGS__))
// Returns its 33rd argument, whatever the first 32 are.
#define BM_ENUM_DETAIL_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, \
                            _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, \
                            _31, _32, N, ...)                                                     \
  N
// Counts the members by position: they push the descending list of levels to the right, so the
// level equal to their number lands in slot 33. With Force and Impulse, level 32 sits in slot 3
// and level 2 in slot 33, so level 2 is called with both. The list must therefore descend without
// gaps. A 33rd member would itself land in that slot, hence the limit.
#define BM_ENUM_DETAIL_MEMBERS(E, ...)                                                            \
  BM_ENUM_DETAIL_EXPAND(BM_ENUM_DETAIL_PICK(                                                      \
      __VA_ARGS__, BM_ENUM_DETAIL_32, BM_ENUM_DETAIL_31, BM_ENUM_DETAIL_30, BM_ENUM_DETAIL_29,    \
      BM_ENUM_DETAIL_28, BM_ENUM_DETAIL_27, BM_ENUM_DETAIL_26, BM_ENUM_DETAIL_25,                 \
      BM_ENUM_DETAIL_24, BM_ENUM_DETAIL_23, BM_ENUM_DETAIL_22, BM_ENUM_DETAIL_21,                 \
      BM_ENUM_DETAIL_20, BM_ENUM_DETAIL_19, BM_ENUM_DETAIL_18, BM_ENUM_DETAIL_17,                 \
      BM_ENUM_DETAIL_16, BM_ENUM_DETAIL_15, BM_ENUM_DETAIL_14, BM_ENUM_DETAIL_13,                 \
      BM_ENUM_DETAIL_12, BM_ENUM_DETAIL_11, BM_ENUM_DETAIL_10, BM_ENUM_DETAIL_9,                  \
      BM_ENUM_DETAIL_8, BM_ENUM_DETAIL_7, BM_ENUM_DETAIL_6, BM_ENUM_DETAIL_5, BM_ENUM_DETAIL_4,   \
      BM_ENUM_DETAIL_3, BM_ENUM_DETAIL_2, BM_ENUM_DETAIL_1)(E, __VA_ARGS__))

// clang-format on

// Up to 32 members; larger enumerations build their EnumInfo by hand with EnumInfoOf.
#define BM_ENUM(E, ...)                                                                 \
  inline const ::engine::EnumInfo& EnumInfoOf(E*) {                                     \
    static const ::engine::EnumInfo info{#E, {BM_ENUM_DETAIL_MEMBERS(E, __VA_ARGS__)}}; \
    return info;                                                                        \
  }
