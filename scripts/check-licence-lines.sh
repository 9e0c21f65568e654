#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every tracked source file (C++, CMake, shell scripts, manual pages) names its licence in
# the first lines of its header comment. Lists the files that do not and fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
missing=()
while IFS= read -r -d '' file; do
  head -2 "$file" | grep -q 'SPDX-License-Identifier: MIT' || missing+=("$file")
done < <(git ls-files -z '*.cpp' '*.h' '*.sh' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt' '*.1' '.ci/run')
if [ ${#missing[@]} -gt 0 ]; then
  printf 'no SPDX-License-Identifier line: %s\n' "${missing[@]}" >&2
  exit 1
fi
