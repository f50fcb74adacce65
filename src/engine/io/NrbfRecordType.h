/*
 * Names the byte that starts each record, so that reading and writing code agree on one set of
 * codes. IsObjectRecord sorts out the codes that define an object, which tells a parser whether to
 * read an object or treat the record otherwise. NrbfRecordName turns any code, known or not, into
 * text for error messages.
 */
#pragma once
// Internal to the codec (reader and writer): the record type codes of MS-NRBF.

#include <cstdint>
#include <string>

namespace engine {

inline constexpr std::uint8_t kNrbfSerializedStreamHeader = 0;
// Carries no names or types; it points to an earlier class record that has them.
inline constexpr std::uint8_t kNrbfClassWithId = 1;
// The two System records, 2 and 4, differ from 3 and 5 in having no library id.
inline constexpr std::uint8_t kNrbfSystemClassWithMembers = 2;
inline constexpr std::uint8_t kNrbfClassWithMembers = 3;
inline constexpr std::uint8_t kNrbfSystemClassWithMembersAndTypes = 4;
inline constexpr std::uint8_t kNrbfClassWithMembersAndTypes = 5;
inline constexpr std::uint8_t kNrbfBinaryObjectString = 6;
inline constexpr std::uint8_t kNrbfBinaryArray = 7;
// Codes 8 to 10 fill a slot in a class or an array and define no object id.
inline constexpr std::uint8_t kNrbfMemberPrimitiveTyped = 8;
inline constexpr std::uint8_t kNrbfMemberReference = 9;
inline constexpr std::uint8_t kNrbfObjectNull = 10;
inline constexpr std::uint8_t kNrbfMessageEnd = 11;
inline constexpr std::uint8_t kNrbfBinaryLibrary = 12;
// Differs from the next code only in its count, which is one byte here and an Int32 there.
inline constexpr std::uint8_t kNrbfObjectNullMultiple256 = 13;
inline constexpr std::uint8_t kNrbfObjectNullMultiple = 14;
inline constexpr std::uint8_t kNrbfArraySinglePrimitive = 15;
inline constexpr std::uint8_t kNrbfArraySingleObject = 16;
inline constexpr std::uint8_t kNrbfArraySingleString = 17;
// Named so that a reader can report method calls as unsupported instead of unknown.
inline constexpr std::uint8_t kNrbfMethodCall = 21;
inline constexpr std::uint8_t kNrbfMethodReturn = 22;

// Records that define an object with an id: classes, strings and arrays.
inline bool IsObjectRecord(std::uint8_t type) {
  // Relies on the numbering: 1 to 7 and 15 to 17 define objects, while 8 to 14 between them do
  // not. BinaryLibrary, 12, has an id too, but it is a library's, so the answer is false.
  return (type >= kNrbfClassWithId && type <= kNrbfBinaryArray) ||
         (type >= kNrbfArraySinglePrimitive && type <= kNrbfArraySingleString);
}

// Accepts any byte, so it can be called on a code that has not been checked.
inline std::string NrbfRecordName(std::uint8_t type) {
  switch (type) {
    case kNrbfSerializedStreamHeader:
      return "SerializedStreamHeader";
    case kNrbfClassWithId:
      return "ClassWithId";
    case kNrbfSystemClassWithMembers:
      return "SystemClassWithMembers";
    case kNrbfClassWithMembers:
      return "ClassWithMembers";
    case kNrbfSystemClassWithMembersAndTypes:
      return "SystemClassWithMembersAndTypes";
    case kNrbfClassWithMembersAndTypes:
      return "ClassWithMembersAndTypes";
    case kNrbfBinaryObjectString:
      return "BinaryObjectString";
    case kNrbfBinaryArray:
      return "BinaryArray";
    case kNrbfMemberPrimitiveTyped:
      return "MemberPrimitiveTyped";
    case kNrbfMemberReference:
      return "MemberReference";
    case kNrbfObjectNull:
      return "ObjectNull";
    case kNrbfMessageEnd:
      return "MessageEnd";
    case kNrbfBinaryLibrary:
      return "BinaryLibrary";
    case kNrbfObjectNullMultiple256:
      return "ObjectNullMultiple256";
    case kNrbfObjectNullMultiple:
      return "ObjectNullMultiple";
    case kNrbfArraySinglePrimitive:
      return "ArraySinglePrimitive";
    case kNrbfArraySingleObject:
      return "ArraySingleObject";
    case kNrbfArraySingleString:
      return "ArraySingleString";
    case kNrbfMethodCall:
      return "MethodCall";
    case kNrbfMethodReturn:
      return "MethodReturn";
    default:
      // The byte is promoted to int, so it prints as a number: 18 gives "unknown record type 18".
      return "unknown record type " + std::to_string(type);
  }
}

}  // namespace engine
