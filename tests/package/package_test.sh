#!/usr/bin/env bash
# The Debian package of the build: cpack makes it into a scratch folder; its name, control fields
# and contents are what a household installs (the three programs, the manual pages, the
# completion, README, copyright and changelog, nothing else); its Depends name exactly the
# packages of the shared libraries the programs load, none of them a -dev package, and apt-get
# (simulating) would install it with no development package; lintian, where it is installed,
# finds no error; and unpacked into a scratch root the programs run from there: `homebooks
# --version`, `homebooks init accounts --demo` and `homebooks check` on those books, the manual
# pages shown by man, and the completion loaded by bash-completion from the package's own folder.
#
# package_test.sh CPACK BUILD_DIR SOURCE_DIR. Exit status 0 when all holds, 77 (skipped) where
# the Debian tools are missing, 1 with a line for each fault otherwise.
set -euo pipefail
cpack=$1
build=$2
source_dir=$3

faults=0
fault() {
  echo "package: $*" >&2
  faults=$((faults + 1))
}

for tool in dpkg-deb dpkg-shlibdeps dpkg file readelf ldd; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package: $tool is not installed (./setup installs it); skipped" >&2
    exit 77
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/homebooks-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# --- the package -----------------------------------------------------------------------------

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1
then
  cat "$scratch/cpack.log" >&2
  echo "package: cpack failed" >&2
  exit 1
fi
version=$("$build/bin/homebooks" --version)
version=${version#homebooks }
arch=$(dpkg --print-architecture)
deb=$scratch/out/homebooks_${version}_${arch}.deb
made=$(cd "$scratch/out" && ls -- *.deb)
if [ "$made" != "homebooks_${version}_${arch}.deb" ]; then
  echo "package: cpack made \"$made\", not homebooks_${version}_${arch}.deb" >&2
  exit 1
fi

field() {
  dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = homebooks ] || fault "Package is \"$(field Package)\", not homebooks"
[ "$(field Version)" = "$version" ] || fault "Version is \"$(field Version)\", not $version"
[ "$(field Architecture)" = "$arch" ] || fault "Architecture is \"$(field Architecture)\""
dpkg-deb --info "$deb" >"$scratch/info" || fault "dpkg-deb --info cannot read the package"
grep -q '^ Description: ' "$scratch/info" || fault "the package has no Description"

# --- its contents ----------------------------------------------------------------------------

expected_files="./usr/bin/accounts
./usr/bin/cashbook
./usr/bin/homebooks
./usr/share/bash-completion/completions/homebooks
./usr/share/doc/homebooks/README.md
./usr/share/doc/homebooks/changelog.gz
./usr/share/doc/homebooks/copyright
./usr/share/man/man1/accounts.1.gz
./usr/share/man/man1/cashbook.1.gz
./usr/share/man/man1/homebooks.1.gz"
dpkg-deb --contents "$deb" >"$scratch/contents"
files=$(awk '$1 !~ /^d/ { print $6 }' "$scratch/contents" | sort)
if [ "$files" != "$expected_files" ]; then
  fault "the package holds other files than expected:"
  diff <(echo "$expected_files") <(echo "$files") >&2 || true
fi
while read -r mode owner _ _ _ path; do
  [ "$owner" = root/root ] || fault "$path belongs to $owner, not root/root"
  case $path in
    */) want=drwxr-xr-x ;;
    ./usr/bin/*) want=-rwxr-xr-x ;;
    *) want=-rw-r--r-- ;;
  esac
  [ "$mode" = "$want" ] || fault "$path has mode $mode, not $want"
done <"$scratch/contents"

# --- Depends: the packages of the libraries the programs load --------------------------------

dpkg-deb -x "$deb" "$scratch/root"
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u)
[ -n "$depends" ] || fault "the package has no Depends"
needed=()
for program in accounts cashbook homebooks; do
  file "$scratch/root/usr/bin/$program" | grep -q 'ELF.*stripped' ||
    fault "usr/bin/$program is not a stripped ELF program"
  while read -r soname; do
    # ldd says where the loader finds each library the program names; dpkg which package
    # installed it.
    path=$(ldd "$scratch/root/usr/bin/$program" | awk -v name="$soname" '$1 == name { print $3 }')
    [ -n "$path" ] || { fault "$program: ldd does not find $soname"; continue; }
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null) ||
      { fault "$program: no package installed $path"; continue; }
    needed+=("${owner%%:*}")
  done < <(readelf -d "$scratch/root/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done
needed_packages=$(printf '%s\n' "${needed[@]}" | sort -u)
if [ "$depends" != "$needed_packages" ]; then
  fault "Depends names $(echo $depends), but the programs load libraries of $(echo $needed_packages)"
fi
if grep -q -- '-dev$' <<<"$depends"; then
  fault "Depends names a development package: $(echo $depends)"
fi
# What apt-get would install with it on this machine (a simulation: nothing is installed).
if command -v apt-get >/dev/null 2>&1; then
  if ! apt-get install -s "$deb" >"$scratch/apt" 2>&1; then
    fault "apt-get cannot install the package: $(tail -3 "$scratch/apt")"
  elif ! grep -q '^Inst homebooks ' "$scratch/apt"; then
    fault "apt-get would not install homebooks: $(tail -3 "$scratch/apt")"
  elif grep -q '^Inst [^ ]*-dev ' "$scratch/apt"; then
    fault "apt-get would install development packages with it: $(grep '^Inst' "$scratch/apt")"
  fi
fi

# --- lintian ---------------------------------------------------------------------------------

if command -v lintian >/dev/null 2>&1; then
  suppressed=()
  if [[ $(field Maintainer) != *"<"*"@"*">" ]]; then
    # Debian wants an address; the project gives none unless the build is configured with
    # -DHOMEBOOKS_PACKAGE_MAINTAINER="Name <address>".
    echo "package: the Maintainer \"$(field Maintainer)\" has no address; lintian's" \
      "malformed-contact is not counted" >&2
    suppressed=(--suppress-tags malformed-contact)
  fi
  lintian "${suppressed[@]}" "$deb" >"$scratch/lintian" 2>&1 || true
  if grep -q '^E: ' "$scratch/lintian"; then
    fault "lintian finds errors:"
    grep '^E: ' "$scratch/lintian" >&2
  fi
else
  echo "package: lintian is not installed; the package was not checked with it" >&2
fi

# --- unpacked, the programs run --------------------------------------------------------------

root_bin=$scratch/root/usr/bin
[ "$("$root_bin/homebooks" --version)" = "homebooks $version" ] ||
  fault "the packaged homebooks --version says \"$("$root_bin/homebooks" --version)\""
mkdir "$scratch/books"
if ! said=$(cd "$scratch/books" && "$root_bin/homebooks" init accounts --demo 2>&1); then
  fault "the packaged homebooks init accounts --demo failed: $said"
elif [ "$said" != "created the accounts files with the demonstration data" ]; then
  fault "the packaged homebooks init accounts --demo says \"$said\""
fi
[ -f "$scratch/books/HOMEACC2.DBF" ] || fault "init --demo made no HOMEACC2.DBF"
(cd "$scratch/books" && "$root_bin/homebooks" check >"$scratch/check" 2>&1) ||
  fault "homebooks check finds the packaged program's demo books unsound: $(cat "$scratch/check")"

for page in accounts cashbook homebooks; do
  shown=$(MANWIDTH=80 MANPAGER=cat man -l "$scratch/root/usr/share/man/man1/$page.1.gz" 2>&1)
  upper=$(tr a-z A-Z <<<"$page")
  [[ $shown == "$upper(1)"* ]] || fault "man does not show the packaged $page(1): ${shown:0:200}"
done

cmp -s "$scratch/root/usr/share/doc/homebooks/copyright" "$source_dir/docs/copyright" ||
  fault "the packaged copyright is not docs/copyright"
cmp -s "$scratch/root/usr/share/doc/homebooks/README.md" "$source_dir/README.md" ||
  fault "the packaged README.md is not the source's"

if [ -f /usr/share/bash-completion/bash_completion ]; then
  mkdir "$scratch/no-user-completions"
  bound=$(BASH_COMPLETION_USER_DIR=$scratch/no-user-completions \
    XDG_DATA_DIRS=$scratch/root/usr/share bash --norc --noprofile -c \
    'source /usr/share/bash-completion/bash_completion; __load_completion homebooks &&
     complete -p homebooks' 2>&1) || true
  [ "$bound" = "complete -F _homebooks homebooks" ] ||
    fault "bash-completion does not load the packaged completion: $bound"
else
  echo "package: bash-completion is not installed; its loading of the completion was not tried" >&2
fi

[ "$faults" -eq 0 ] || exit 1
echo "package: $(basename "$deb") (Depends: $(field Depends)) is sound"
