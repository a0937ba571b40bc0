#!/usr/bin/env bash
# Builds the database's own 64-bit Windows client library (fbclient.dll, Firebird 3) for
# the Windows build's tests and benchmarks under Wine; it is never shipped (an office
# installs the client that comes with its server). Debian has no mingw-w64 package of it
# and the source's own cross-build (configure --host) builds and then runs Windows
# helpers and the whole server, so the client's own sources (the lists the source keeps
# for its Windows projects: yvalve, remote, common) are compiled directly with Debian's
# mingw-w64, from Debian's source packages of firebird3.0 and libtommath, fetched with
# apt (which checks their signatures and hashes). What Debian's tarball lacks is
# generated natively first: the interfaces' header (cloop), the parser's token header
# (btyacc) and the two embedded-SQL sources (gpre, against a small metadata database
# made with isql-fb on the embedded engine; no server is needed).
#   scripts/windows-fbclient.sh BUILD_FOLDER
# Installs fbclient.dll, and zlib1.dll for the wire's compression, into
# BUILD_FOLDER/fbclient/install; a second call with the same source versions does
# nothing, so a rebuild of the Windows folder does not redo it.
set -euo pipefail
cd "$(dirname "$0")/.."

out="$(realpath -m "${1:?build folder}")"
root="$out/fbclient"
install="$root/install"
stamp="$install/debian-source-versions"
scripts/setup.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libicu-dev dpkg-dev >/dev/null

source_version() {
  scripts/debian-source-index.sh "$1"
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1
}
fb_version=$(source_version firebird3.0)
tm_version=$(source_version libtommath)
versions="firebird3.0=$fb_version libtommath=$tm_version"
if [ -f "$install/fbclient.dll" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$versions" ]; then
  exit 0
fi

rm -rf "$root"
mkdir -p "$root/source" "$root/native" "$root/obj" "$install"
(cd "$root/source" && apt-get source -qq "firebird3.0=$fb_version" "libtommath=$tm_version" >/dev/null)
fb=$(find "$root/source" -mindepth 1 -maxdepth 1 -type d -name 'firebird3.0-*' | head -1)
tm=$(find "$root/source" -mindepth 1 -maxdepth 1 -type d -name 'libtommath-*' | head -1)
jobs=$(nproc 2>/dev/null || echo 2)
cc=x86_64-w64-mingw32-gcc-posix
cxx=x86_64-w64-mingw32-g++-posix
launcher=()
if command -v ccache >/dev/null; then launcher=(ccache); fi

# --- Native helpers and the sources they generate ---------------------------------
native="$root/native"
g++ -O2 -w -o "$native/cloop" "$fb"/extern/cloop/src/cloop/*.cpp
"$native/cloop" "$fb/src/include/firebird/FirebirdInterface.idl" c++ \
  "$fb/src/include/firebird/IdlFbInterfaces.h" IDL_FB_INTERFACES_H Firebird I

(cd "$fb/extern/btyacc" && gcc -O2 -w -Wl,--no-warnings -o "$native/btyacc" closure.c error.c lalr.c lr0.c \
  main.c mkpar.c output.c mstring.c reader.c readskel.c skeleton.c symtab.c verbose.c warshall.c)
mkdir -p "$native/parse"
sed -n '/%type .*/p' <"$fb/src/dsql/parse.y" >"$native/parse/types.y"
sed 's/%type .*//' <"$fb/src/dsql/parse.y" >"$native/parse/y.y"
(cd "$native/parse" && "$native/btyacc" -l -d -S "$fb/src/dsql/btyacc_fb.ske" y.y >btyacc.log 2>&1)
mv "$native/parse/y_tab.h" "$fb/src/include/gen/parse.h"

# gpre reads the metadata of the database its sources name (yachts.lnk): one made from
# the source's metadata script on the embedded engine, with private lock files.
export FIREBIRD_LOCK="$native/lock"
mkdir -p "$FIREBIRD_LOCK" "$fb/gen/yvalve"
# (The script creates metadata.fdb in the current folder itself.)
(cd "$native" && env -u ISC_USER -u ISC_PASSWORD isql-fb -q -user SYSDBA \
  -i "$fb/src/dbs/metadata.sql" >"$native/isql.log" 2>&1)
mv "$native/metadata.fdb" "$native/yachts.lnk"
for name in array blob; do
  (cd "$native" && env -u ISC_USER -u ISC_PASSWORD gpre -m -z -n \
    "$fb/src/yvalve/$name.epp" "$fb/gen/yvalve/$name.cpp" >/dev/null)
done

# --- The cross build ---------------------------------------------------------------
# The source reaches its Windows settings only for the other Windows compiler; this
# header leads mingw-w64 there (<_mingw.h> first: it defines the machine's macros).
printf '#include <_mingw.h>\n#include "autoconfig_msvc.h"\n' >"$fb/src/include/gen/autoconfig.h"
# Some sources spell Windows headers with capitals; mingw-w64's are lower-case.
aliases="$root/header-aliases"
mkdir -p "$aliases"
for name in WinSock2.h Winsock2.h Windows.h Security.h Ws2tcpip.h Wspiapi.h; do
  lower=$(echo "$name" | tr '[:upper:]' '[:lower:]')
  echo "#include <$lower>" >"$aliases/$name"
done
# The ICU headers are read (never linked: the client loads ICU only when asked to).
ln -sfn /usr/include/unicode "$aliases/unicode"
# A patch Debian adds makes the listener signal its parent with POSIX kill(); the
# client never runs that code, and Windows has no kill().
python3 - "$fb/src/remote/inet.cpp" <<'EOF'
import sys
path = sys.argv[1]
text = open(path).read()
old = '\tif (parent_pid = getenv("FB_SIGNAL_PROCESS"))\n\t{\n\t\tkill(atoi(parent_pid), SIGUSR1);\n\t}\n'
if old not in text:
    sys.exit("remote/inet.cpp: the listener's kill() call is no longer where it was")
text = text.replace(old, '#ifndef WIN_NT\n' + old + '#endif\n')
open(path, 'w').write(text)
EOF

defines=(-DWIN32 -D_WIN32_WINNT=0x0600 -DNDEBUG -D_LIB -DSUPERSERVER -DMINGW -DWIN32_LEAN_AND_MEAN)
includes=(-I"$fb/src/include" -I"$fb/src/include/gen" -I"$tm" -idirafter "$aliases")
# The client's sources are the source's own; their warnings are not ours to fix.
cxxflags=(-std=gnu++03 -O2 -fno-delete-null-pointer-checks -mthreads -w "${defines[@]}" "${includes[@]}")
cflags=(-O2 -w -mthreads -DNDEBUG -I"$tm")

sources=()
for project in yvalve remote common; do
  while read -r file; do sources+=("$file"); done < <(
    grep -oE 'ClCompile Include="[^"]+"' "$fb/builds/win32/msvc12/$project.vcxproj" |
      sed -e 's/.*Include="//' -e 's/"$//' -e 's#\\#/#g' -e 's#^\.\./\.\./\.\./##')
done

# One line per object: compiler and source; objects are named after their path.
list="$root/obj/list"
: >"$list"
for file in "${sources[@]}"; do
  if [ "$file" = src/common/CRC32C.cpp ]; then
    echo "cxx $fb/$file -msse4.2" >>"$list"  # its SSE code runs only after a run-time check
  else
    echo "cxx $fb/$file" >>"$list"
  fi
done
for file in "$tm"/bn_*.c; do echo "cc $file" >>"$list"; done
export FBC_CC="$cc" FBC_CXX="$cxx" FBC_OBJ="$root/obj" FBC_LAUNCHER="${launcher[*]}"
export FBC_CXXFLAGS="${cxxflags[*]}" FBC_CFLAGS="${cflags[*]}"
compile_one() {
  local kind=$1 file=$2 extra=${3:-}
  local obj="$FBC_OBJ/$(echo "${file#*/source/}" | tr '/' '_').o"
  if [ "$kind" = cxx ]; then
    # shellcheck disable=SC2086
    $FBC_LAUNCHER $FBC_CXX $FBC_CXXFLAGS $extra -c "$file" -o "$obj"
  else
    # shellcheck disable=SC2086
    $FBC_LAUNCHER $FBC_CC $FBC_CFLAGS -c "$file" -o "$obj"
  fi
}
export -f compile_one
xargs -P "$jobs" -L 1 bash -c 'compile_one "$@"' _ <"$list"

x86_64-w64-mingw32-windres -I"$fb/src/jrd" -I"$fb/src/include" "$fb/src/jrd/version.rc" \
  -O coff -o "$root/obj/version.res.o"
x86_64-w64-mingw32-ar rcs "$root/obj/libtommath.a" "$root"/obj/libtommath-*.o
"$cxx" -shared -static -mthreads -s -o "$install/fbclient.dll" \
  $(find "$root/obj" -name '*.o' ! -name 'libtommath-*' | sort) "$root/obj/libtommath.a" \
  "$fb/builds/win32/defs/firebird.def" \
  -lws2_32 -lmpr -lpsapi -ladvapi32 -luser32 -lshell32 -lsecur32 -lole32
# The wire's compression loads zlib1.dll beside the client at run time.
cp /usr/x86_64-w64-mingw32/lib/zlib1.dll "$install/"
echo "$versions" >"$stamp"
