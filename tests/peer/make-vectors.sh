#!/usr/bin/env bash
# Rebuilds the reference files in vectors/ with Mono's BinaryFormatter and XmlSerializer (Debian packages
# mono-mcs and mono-runtime). The tests read the committed files; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")"

build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
# The program's library must be named "Blubbermere": the game writes its classes under that name.
mcs -nologo -out:"$build/Blubbermere.exe" Blubbermere.cs
mono "$build/Blubbermere.exe" write vectors
for f in vectors/*.fat; do
  echo "== $f"
  mono "$build/Blubbermere.exe" print "$f"
done
# The custom level files, with XmlSerializer.
mcs -nologo -out:"$build/Levels.exe" Levels.cs
mono "$build/Levels.exe" write vectors
for f in vectors/level-*.xml; do
  echo "== $f"
  mono "$build/Levels.exe" print "$f"
done
