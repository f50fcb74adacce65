#pragma once
// .NET type names as MS-NRBF class records carry them: a full name with namespace, the type
// arguments of a generic type, each qualified with its library, and array brackets.
//
//   DotNetTypeName::Generic("System.Collections.Generic.List",
//                           {DotNetTypeName::System("System.String")}).ToString()
//   == "System.Collections.Generic.List`1[[System.String, mscorlib, Version=2.0.0.0, "
//      "Culture=neutral, PublicKeyToken=b77a5c561934e089]]"
//
// Parse reads such names back (from any library version) so that readers can match a class by
// name and library rather than by the exact text another writer chose.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DotNetTypeName {
 public:
  // The system library as .NET Framework 2.0 to 3.5 names it; later runtimes (and Mono) write
  // Version=4.0.0.0, which readers accept as well.
  static constexpr std::string_view kMscorlib =
      "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

  // Without the arguments: "System.Collections.Generic.Dictionary`2", "LevelData".
  std::string name;
  std::vector<DotNetTypeName> arguments;
  // "[]" for a one-dimensional array of the type, "[][]", "[,]" ...; empty otherwise.
  std::string arraySuffix;
  // The library's full name; empty when the text named none.
  std::string assembly;

  // A class of the system library.
  static DotNetTypeName System(std::string name);
  // A class of another library, by the library's full name.
  static DotNetTypeName Of(std::string name, std::string assembly);
  // A generic type of the system library: `baseName` without the backtick, which this adds
  // with the argument count.
  static DotNetTypeName Generic(std::string baseName, std::vector<DotNetTypeName> arguments);

  // The name a class record holds: name, arguments (each qualified), array suffix.
  std::string ToString() const;
  // ToString() followed by ", " and the library when there is one.
  std::string QualifiedName() const;
  // The library's name without version, culture and key ("mscorlib").
  std::string_view AssemblySimpleName() const;
  // Whether the type is `fullName` (with backtick count, without arguments) of the library
  // whose simple name is `assemblySimpleName`, of any version; an empty library matches any.
  bool Is(std::string_view fullName, std::string_view assemblySimpleName = {}) const;

  // Reads a name in either form; nullopt for text that is not a type name.
  static std::optional<DotNetTypeName> Parse(std::string_view text);
};

}  // namespace engine
