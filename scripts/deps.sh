#!/bin/bash
# Installs the Debian packages the build needs and builds our static GLFW and raylib from Debian's
# source packages into a cache outside the tree.
#
#   scripts/deps.sh              install what is missing, build the libraries if they are not cached
#   scripts/deps.sh --prefix     the same, quietly, then print the library prefix (for -DQV_DEPS_PREFIX)
#   scripts/deps.sh --packages   install the missing Debian packages only
#
# QV_CACHE_DIR moves the cache (default ~/.cache/quorvane). Nothing is fetched from anywhere but the
# Debian archive that this machine's apt already uses, and the source packages are verified against
# the archive's signed indexes.
set -euo pipefail

GLFW_UPSTREAM=3.4
RAYLIB_UPSTREAM=6.0
# GLFW 3.4 is released in trixie; raylib 6.0 so far only in unstable.
GLFW_SUITE=trixie
RAYLIB_SUITE=sid
KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PATCH=$ROOT/client/app/raylib-event-wait.patch
HOME=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
CACHE=${QV_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane}

# Build options are part of the cache key, so changing one rebuilds.
GLFW_OPTIONS=(-DBUILD_SHARED_LIBS=OFF -DGLFW_BUILD_X11=ON -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_EXAMPLES=OFF
    -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF -DGLFW_INSTALL=ON)
RAYLIB_OPTIONS=(-DBUILD_SHARED_LIBS=OFF -DPLATFORM=Desktop -DUSE_EXTERNAL_GLFW=ON -DOPENGL_VERSION=1.1
    -DBUILD_EXAMPLES=OFF -DOpenGL_GL_PREFERENCE=GLVND)
COMMON_OPTIONS=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

# Build tools, libraries and test tools from the machine's own Debian release. The X libraries are named
# as run-time packages too because GLFW loads them with dlopen, so nothing links them in.
PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config dpkg-dev patch debian-archive-keyring git
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxi-dev libxext-dev libgl-dev
    libx11-6 libx11-xcb1 libxrandr2 libxinerama1 libxcursor1 libxi6 libxext6 libxrender1
    libgl1 libglx-mesa0 libgl1-mesa-dri
    libcurl4-openssl-dev libboost-dev libcpp-httplib-dev zlib1g-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth xdotool xclip x11-utils imagemagick python3 clang-format libglib2.0-bin
)

say() { echo "deps: $*" >&2; }
die() {
    echo "deps: error: $*" >&2
    exit 1
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        die "installing packages needs root or sudo: $*"
    fi
}

install_packages() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        [[ "$(dpkg-query -W -f '${Status}' "$p" 2>/dev/null)" == *" ok installed" ]] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "installing ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 || die "apt-get update failed"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2 ||
        die "could not install: ${missing[*]}"
}

# A hash over everything that decides what lands in the prefix.
cache_key() {
    [ -f "$PATCH" ] || die "missing $PATCH"
    local sum
    sum=$({
        cat "$PATCH"
        echo "${GLFW_OPTIONS[*]} ${RAYLIB_OPTIONS[*]} ${COMMON_OPTIONS[*]}"
    } | sha256sum | cut -c1-12)
    echo "glfw-$GLFW_UPSTREAM-raylib-$RAYLIB_UPSTREAM-$sum"
}

# The Debian archive this machine installs from, as its own apt configuration names it.
archive_uri() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || die "cannot tell this machine's Debian release from /etc/os-release"
    # The entry of the release itself, else any entry that is not the security archive.
    apt-get indextargets --no-release-info --format '$(RELEASE) $(REPO_URI)' 2>/dev/null |
        awk -v c="$codename" '$1 == c && !exact { exact = $2 } $1 !~ /security/ && !other { other = $2 }
            END { if (exact) print exact; else if (other) print other }'
}

# Of the Debian versions on standard input, the newest whose upstream part is the pinned one (a repack
# suffix such as +ds allowed), with any Debian revision.
newest_pinned() {
    local upstream=$1 version best=
    while IFS= read -r version; do
        [[ "$version" =~ ^([0-9]+:)?${upstream//./\\.}(\+(ds|dfsg)[0-9]*)?-[0-9A-Za-z.+~]+$ ]] || continue
        if [ -z "$best" ] || dpkg --compare-versions "$version" gt "$best"; then best=$version; fi
    done
    echo "$best"
}

pick_version() {
    local pkg=$1 upstream=$2
    apt-cache "${APT_OPTS[@]}" showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | newest_pinned "$upstream"
}

fetch_sources() {
    local work=$1 uri apt=$CACHE/apt
    uri=${QV_DEBIAN_ARCHIVE:-$(archive_uri)}
    [ -n "$uri" ] || die "no Debian archive found in this machine's apt sources (set QV_DEBIAN_ARCHIVE to its URI)"
    [ -f "$KEYRING" ] || die "missing $KEYRING (install debian-archive-keyring)"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    {
        echo "deb-src [signed-by=$KEYRING] $uri $GLFW_SUITE main"
        echo "deb-src [signed-by=$KEYRING] $uri $RAYLIB_SUITE main"
    } >"$apt/sources.list"
    # Our own sources, lists and cache only; the machine's sources and lists stay untouched.
    APT_OPTS=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Dir::Cache::pkgcache=
        -o Dir::Cache::srcpkgcache= -o Acquire::AllowInsecureRepositories=false
        -o Acquire::AllowDowngradeToInsecureRepositories=false)
    [ "$(id -u)" -eq 0 ] && APT_OPTS+=(-o APT::Sandbox::User=root)
    say "reading source indexes of $GLFW_SUITE and $RAYLIB_SUITE from $uri"
    apt-get "${APT_OPTS[@]}" update -q >&2 ||
        die "could not read the signed source indexes of $GLFW_SUITE/$RAYLIB_SUITE from $uri"
    # apt-get update only warns about a suite it could not verify; refuse to go on without both.
    local suite
    for suite in "$GLFW_SUITE" "$RAYLIB_SUITE"; do
        ls "$apt/lists/"*"_dists_${suite}_InRelease" >/dev/null 2>&1 ||
            die "the $suite index from $uri is missing or not signed by $KEYRING"
    done

    local glfw raylib
    glfw=$(pick_version glfw3 "$GLFW_UPSTREAM")
    raylib=$(pick_version raylib "$RAYLIB_UPSTREAM")
    [ -n "$glfw" ] || die "the archive offers no glfw3 source of upstream version $GLFW_UPSTREAM"
    [ -n "$raylib" ] || die "the archive offers no raylib source of upstream version $RAYLIB_UPSTREAM"
    say "fetching glfw3 $glfw and raylib $raylib"
    # apt-get source checks every file against the hashes of the signed index before unpacking.
    (cd "$work" && apt-get "${APT_OPTS[@]}" source -q "glfw3=$glfw" "raylib=$raylib" >&2) ||
        die "could not fetch or verify the source packages glfw3 $glfw and raylib $raylib"
    echo "glfw3 $glfw" >"$work/versions"
    echo "raylib $raylib" >>"$work/versions"
}

build_libraries() {
    local prefix=$1 work stage
    work=$(mktemp -d "$CACHE/build.XXXXXX")
    stage=$work/prefix
    trap 'rm -rf "$work"' EXIT
    fetch_sources "$work"

    local glfw_src raylib_src
    glfw_src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'glfw3-*' | head -n1)
    raylib_src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'raylib-*' | head -n1)
    [ -n "$glfw_src" ] && [ -n "$raylib_src" ] || die "the source packages did not unpack as expected"

    say "applying $(basename "$PATCH") to raylib"
    patch -d "$raylib_src" -p1 --forward --batch --dry-run <"$PATCH" >/dev/null ||
        die "$(basename "$PATCH") does not apply to raylib $(sed -n 's/^raylib //p' "$work/versions")"
    patch -d "$raylib_src" -p1 --forward --batch --quiet <"$PATCH" >&2

    local jobs
    jobs=$(nproc)
    say "building GLFW"
    cmake -S "$glfw_src" -B "$work/glfw-build" "${COMMON_OPTIONS[@]}" "${GLFW_OPTIONS[@]}" \
        -DCMAKE_INSTALL_PREFIX="$stage" >"$work/glfw.log" 2>&1 &&
        cmake --build "$work/glfw-build" -j"$jobs" >>"$work/glfw.log" 2>&1 &&
        cmake --install "$work/glfw-build" >>"$work/glfw.log" 2>&1 ||
        {
            tail -n 40 "$work/glfw.log" >&2
            die "GLFW did not build"
        }
    say "building raylib"
    cmake -S "$raylib_src" -B "$work/raylib-build" "${COMMON_OPTIONS[@]}" "${RAYLIB_OPTIONS[@]}" \
        -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_INSTALL_PREFIX="$stage" >"$work/raylib.log" 2>&1 &&
        cmake --build "$work/raylib-build" -j"$jobs" >>"$work/raylib.log" 2>&1 &&
        cmake --install "$work/raylib-build" >>"$work/raylib.log" 2>&1 ||
        {
            tail -n 40 "$work/raylib.log" >&2
            die "raylib did not build"
        }
    # The libraries land in lib/ or lib64/ depending on the install layout; keep one place.
    if [ -d "$stage/lib64" ] && [ ! -d "$stage/lib" ]; then mv "$stage/lib64" "$stage/lib"; fi
    [ -f "$stage/lib/libraylib.a" ] && [ -f "$stage/lib/libglfw3.a" ] || die "the build left no static libraries"
    nm "$stage/lib/libraylib.a" 2>/dev/null | grep -c ' T SetNextEventWaitMs$' >/dev/null ||
        die "raylib was built without the event-wait change"
    cp "$work/versions" "$stage/versions"
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    mv "$stage" "$prefix"
    rm -rf "$work"
    trap - EXIT
    say "libraries ready in $prefix"
}

ensure_libraries() {
    local prefix
    prefix=$CACHE/deps/$(cache_key)
    if [ ! -f "$prefix/versions" ]; then
        mkdir -p "$CACHE"
        # One build at a time; a second caller waits and then finds the result.
        exec 8>"$CACHE/deps.lock"
        flock 8
        [ -f "$prefix/versions" ] || build_libraries "$prefix"
        flock -u 8
    fi
    echo "$prefix"
}

# Sourced (by the tests), only the functions are wanted.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

case "${1:-}" in
"")
    install_packages
    ensure_libraries >/dev/null
    ;;
--prefix)
    install_packages
    ensure_libraries
    ;;
--packages) install_packages ;;
*) die "usage: scripts/deps.sh [--prefix | --packages]" ;;
esac
