#!/bin/sh
# Builds the trees that the find-in-files comparisons beside ripgrep search,
# from what this machine holds, under one folder (default /tmp/pellucor-search-trees):
#
#   mixed/    copies of scripts, sources, data and icons of several kinds
#             (vim, Python, Perl, CMake, node modules, X11 locales, charmaps,
#             package notes, time zones...): about 23,000 files, a few hundred of them
#             text that is not UTF-8 and a few thousand binary
#   large/    mixed/ twice, with /usr/include, /usr/share/doc,
#             /usr/share/locale, /var/lib/dpkg/info and an LLVM tree beside
#             it: about 85,000 files (under the 100,000 files a search takes)
#   sparse/   2,000 folders of one file each, a copy of stdio.h in d<i/100>/e<i>/
#   latin1/   2,000 copies of stdio.h in one folder, each with one byte 0xA9
#             (a Latin-1 copyright sign) where its copyright line has "(C)"
#   code/     the sources people search with regular expressions: an editor's
#             runtime files (vim), Python's library, CMake's modules, crate
#             sources and node modules: about 11,000 to 14,000 files, text in
#             several encodings and binary files among them
#
# Folders that this machine lacks are left out. A tree already there is kept;
# remove it to build it again.
#
# usage: bench/make_search_trees.sh [folder]
set -eu

out=${1:-/tmp/pellucor-search-trees}
mkdir -p "$out"

copy_all() {  # destination, sources...
  dest=$1
  shift
  mkdir -p "$dest"
  n=0
  for src in "$@"; do
    [ -d "$src" ] || continue
    n=$((n + 1))
    cp -R "$src" "$dest/$n-$(basename "$src")"
  done
}

mixed_sources="/usr/share/vim /usr/lib/python3 /usr/lib/python3.11 /usr/share/perl /usr/share/perl5
  /usr/lib/x86_64-linux-gnu/perl /usr/lib/x86_64-linux-gnu/perl-base /usr/share/cargo /usr/lib/node_modules
  /usr/share/X11 /usr/share/i18n /usr/share/doc /usr/share/mime /usr/share/zoneinfo /usr/share/qt6
  /usr/share/bash-completion /usr/share/fonts"
cmake_share=$(ls -d /usr/share/cmake-* 2>/dev/null | head -n 1 || true)

if [ ! -d "$out/mixed" ]; then
  # shellcheck disable=SC2086
  copy_all "$out/mixed" $mixed_sources $cmake_share
fi

if [ ! -d "$out/large" ]; then
  mkdir -p "$out/large"
  cp -R "$out/mixed" "$out/large/mixed1"
  cp -R "$out/mixed" "$out/large/mixed2"
  llvm=$(ls -d /usr/lib/llvm-* 2>/dev/null | head -n 1 || true)
  # shellcheck disable=SC2086
  copy_all "$out/large/system" /usr/include /usr/share/doc /usr/share/locale /var/lib/dpkg/info $llvm
fi

if [ ! -d "$out/code" ]; then
  python_lib=$(ls -d /usr/lib/python3.[0-9]* 2>/dev/null | head -n 1 || true)
  # shellcheck disable=SC2086
  copy_all "$out/code" /usr/share/vim $python_lib /usr/lib/python3 $cmake_share "${HOME:-/root}/.cargo/registry/src" \
    /usr/share/cargo/registry /usr/lib/node_modules /usr/share/nodejs
fi

stdio=/usr/include/stdio.h
if [ ! -d "$out/sparse" ]; then
  i=0
  while [ $i -lt 2000 ]; do
    mkdir -p "$out/sparse/d$((i / 100))/e$i"
    cp "$stdio" "$out/sparse/d$((i / 100))/e$i/stdio.h"
    i=$((i + 1))
  done
fi

if [ ! -d "$out/latin1" ]; then
  mkdir -p "$out/latin1"
  # The first "(C)" becomes the Latin-1 byte 0xA9: the file is no longer UTF-8.
  sed '0,/(C)/s//\xa9/' "$stdio" >"$out/latin1/stdio-0.h"
  i=1
  while [ $i -lt 2000 ]; do
    cp "$out/latin1/stdio-0.h" "$out/latin1/stdio-$i.h"
    i=$((i + 1))
  done
fi

for t in mixed large sparse latin1 code; do
  printf '%s: %s files\n' "$out/$t" "$(find "$out/$t" -type f | wc -l)"
done
