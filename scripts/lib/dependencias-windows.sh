# The Windows x86-64 libraries the monitor links, built with MinGW-w64 from
# Debian's own source packages, each into a folder of its own in a cache
# outside the clone. Sourced by scripts/test-windows.
#
# A component's folder is named after its source version and a hash of what
# built it: its recipe below (the function's text), the toolchain file, the
# compiler and the folders of the components it builds on. A changed
# version, recipe or compiler gives a new name, so it is rebuilt; a folder
# is complete once its name exists (built under another name, then renamed).
#
# Sources come through a private apt state (its own deb-src list, package
# lists and cache in a temporary folder): the machine's apt sources and
# lists are never changed, so nothing needs restoring, on failure either.

WIN_TRIPLA=x86_64-w64-mingw32
WIN_CACHE=${REVORAR_CACHE_WINDOWS:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/velmora-windows}
WIN_TOOLCHAIN=$PWD/cmake/mingw64.cmake
WIN_JOBS=${REVORAR_JOBS_WINDOWS:-$(nproc)}
declare -A WIN_PREFIXO WIN_VERSAO

# The source package of each component and the binary package whose
# candidate version names the source version to fetch.
declare -A WIN_FONTE=([sqlite3]=sqlite3 [openssl]=openssl [libssh2]=libssh2 [curl]=curl [qtbase]=qt6-base)
declare -A WIN_BINARIO=([sqlite3]=libsqlite3-dev [openssl]=libssl-dev [libssh2]=libssh2-1-dev
  [curl]=libcurl4-openssl-dev [qtbase]=qt6-base-dev)
# What each component builds on (built first, their folders in its key).
declare -A WIN_BASE=([libssh2]=openssl [curl]="openssl libssh2")

win_log() { echo "test-windows: $*"; }

win_versao_candidata() {
  local v
  v=$(apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -1)
  [ -n "$v" ] || v=$(dpkg-query -W -f '${Version}' "$1" 2>/dev/null || true)
  echo "$v"
}

win_versao_instalada() { dpkg-query -W -f '${Version}' "$1" 2>/dev/null; }

# Compiler and runtime: every component's key holds them.
win_chave_compilador() {
  {
    $WIN_TRIPLA-g++-posix --version | head -1
    win_versao_instalada mingw-w64-x86-64-dev
    cat "$WIN_TOOLCHAIN"
  } | sha256sum | cut -c1-12
}

# --- recipes: $1 source tree, $2 install folder, $3 work folder ------------

receita_sqlite3() {
  (cd "$3" && "$1/configure" --disable-tcl >/dev/null && make -j"$WIN_JOBS" sqlite3.c >/dev/null)
  mkdir -p "$2/bin" "$2/lib" "$2/include"
  # The amalgamation as one DLL, with the options Debian's build turns on
  # that the history may meet.
  $WIN_TRIPLA-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 \
    -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_MAX_SCHEMA_RETRY=25 \
    "-DSQLITE_API=__declspec(dllexport)" -shared "$3/sqlite3.c" -o "$2/bin/libsqlite3-0.dll" \
    -Wl,--out-implib,"$2/lib/libsqlite3.dll.a"
  cp "$3/sqlite3.h" "$3/sqlite3ext.h" "$2/include/"
}

receita_openssl() {
  (cd "$3" && perl "$1/Configure" mingw64 --cross-compile-prefix=$WIN_TRIPLA- --prefix="$2" --libdir=lib \
    no-tests no-engine no-module shared >/dev/null &&
    make -j"$WIN_JOBS" build_libs >/dev/null && make install_dev install_runtime_libs >/dev/null)
}

win_cmake() {
  local fonte=$1 prefixo=$2 obra=$3 bases=$4
  shift 4
  cmake -G Ninja -S "$fonte" -B "$obra" -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefixo" -DREVORAR_PREFIXOS_WINDOWS="$bases" "$@" >/dev/null
  ninja -C "$obra" -j"$WIN_JOBS" install >/dev/null
}

# libssh2 for SFTP, on OpenSSL: its WinCNG backend has no ECDSA or Ed25519
# host keys, which today's servers offer first.
receita_libssh2() {
  win_cmake "$1" "$2" "$3" "${WIN_PREFIXO[openssl]}" -DCRYPTO_BACKEND=OpenSSL \
    -DOPENSSL_ROOT_DIR="${WIN_PREFIXO[openssl]}" -DBUILD_SHARED_LIBS=ON -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DENABLE_ZLIB_COMPRESSION=OFF
}

# curl on OpenSSL, as on Linux, with libssh2 for SFTP. Schannel checked a
# certificate against a CA file by itself, without IP addresses among the
# names and without the verify result the program's notes are made from;
# Windows' own store is reached through CURLSSLOPT_NATIVE_CA instead.
receita_curl() {
  win_cmake "$1" "$2" "$3" "${WIN_PREFIXO[libssh2]};${WIN_PREFIXO[openssl]}" \
    -DCURL_USE_OPENSSL=ON -DOPENSSL_ROOT_DIR="${WIN_PREFIXO[openssl]}" -DCURL_USE_SCHANNEL=OFF \
    -DCURL_USE_LIBSSH2=ON -DCURL_ZLIB=OFF \
    -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF \
    -DENABLE_UNICODE=ON -DCURL_DISABLE_LDAP=ON
}

# Only the modules the program uses (Core, Gui, Widgets, Test); the host's
# Qt of the same version gives moc, rcc and uic.
receita_qtbase() {
  (cd "$3" && "$1/configure" -prefix "$2" -release -shared -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-openssl -no-feature-network -no-feature-sql -no-feature-printsupport \
    -no-feature-concurrent -no-feature-xml -no-feature-tabletevent -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg \
    -qt-freetype -qt-harfbuzz -qt-host-path /usr -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DQT_QMAKE_TARGET_MKSPEC=win32-g++ >/dev/null &&
    ninja -j"$WIN_JOBS" >/dev/null && ninja install >/dev/null)
}

# From installed Debian packages rather than source packages: googletest's
# sources, and headers only (nlohmann-json; Firebird's client interface,
# whose fbclient.dll the program loads at run time).
receita_googletest() { win_cmake /usr/src/googletest "$2" "$3" "" -Dgtest_disable_pthreads=OFF; }
receita_nlohmann() {
  mkdir -p "$2/include" "$2/share/cmake"
  cp -r /usr/include/nlohmann "$2/include/"
  cp -r /usr/share/cmake/nlohmann_json "$2/share/cmake/"
}
receita_firebird() {
  mkdir -p "$2/include"
  cp -r /usr/include/firebird /usr/include/ibase.h /usr/include/iberror.h /usr/include/ib_util.h "$2/include/"
}
declare -A WIN_PACOTE_LOCAL=([googletest]=googletest [nlohmann]=nlohmann-json3-dev [firebird]=firebird-dev)

# --- fetching sources -------------------------------------------------------

# deb-src lines for the Debian archives the machine uses, in a private apt
# state under $1; prints the apt options that select it.
win_apt_privado() {
  local raiz=$1
  mkdir -p "$raiz/partes" "$raiz/listas/partial" "$raiz/cache/archives/partial"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # deb822 stanzas that name a Debian archive, as deb-src.
      awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*debian/ && /Types:[^\n]*deb/ {
        gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
  } >"$raiz/partes/fontes.sources"
  {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -n 's/^[[:space:]]*deb[[:space:]]\(.*debian.*\)/deb-src \1/p' "$f"
    done
  } >"$raiz/partes/fontes.list"
  echo "-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$raiz/partes -o Dir::State::Lists=$raiz/listas" \
    "-o Dir::Cache=$raiz/cache -o APT::Sandbox::User=root -o Acquire::Retries=3"
}

# Unpacks the source package `fonte` at `versao` into $3 and prints its tree.
win_baixar_fonte() {
  local fonte=$1 versao=$2 destino=$3
  mkdir -p "$destino"
  (cd "$destino" && apt-get $WIN_APT_OPCOES source --download-only "$fonte=$versao" >/dev/null 2>&1) || {
    win_log "source package $fonte=$versao not found in the Debian archive (apt-get update, then try again)"
    return 1
  }
  (cd "$destino" && dpkg-source --no-check -x ./*.dsc arvore >dpkg-source.log 2>&1) || { cat "$destino/dpkg-source.log"; return 1; }
  echo "$destino/arvore"
}

# --- building ---------------------------------------------------------------

# Sets WIN_PREFIXO[$1] to the component's folder, building it when missing.
win_componente() {
  local nome=$1 base versao chave pasta
  for base in ${WIN_BASE[$nome]:-}; do win_componente "$base" || return 1; done
  [ -n "${WIN_PREFIXO[$nome]:-}" ] && return 0
  if [ -n "${WIN_PACOTE_LOCAL[$nome]:-}" ]; then
    versao=$(win_versao_instalada "${WIN_PACOTE_LOCAL[$nome]}")
  else
    versao=$(win_versao_candidata "${WIN_BINARIO[$nome]}")
  fi
  [ -n "$versao" ] || { win_log "no version of $nome known to apt"; return 1; }
  chave=$({
    declare -f "receita_$nome"
    echo "$WIN_CHAVE_COMPILADOR $versao"
    for base in ${WIN_BASE[$nome]:-}; do echo "${WIN_PREFIXO[$base]}"; done
  } | sha256sum | cut -c1-12)
  pasta=$WIN_CACHE/$nome-${versao//[:~+]/_}-$chave
  WIN_PREFIXO[$nome]=$pasta
  WIN_VERSAO[$nome]=$versao
  [ -d "$pasta" ] && return 0

  local inicio=$SECONDS obra=$WIN_TMP/obra-$nome fonte=""
  win_log "building $nome $versao (not in the cache)"
  rm -rf "$pasta.novo" "$obra" && mkdir -p "$obra"
  if [ -z "${WIN_PACOTE_LOCAL[$nome]:-}" ]; then
    if [ -z "${WIN_APT_OPCOES:-}" ]; then
      WIN_APT_OPCOES=$(win_apt_privado "$WIN_TMP/apt")
      apt-get $WIN_APT_OPCOES update >"$WIN_TMP/apt-update.log" 2>&1 ||
        { cat "$WIN_TMP/apt-update.log"; win_log "apt-get update of the deb-src lists failed"; return 1; }
    fi
    fonte=$(win_baixar_fonte "${WIN_FONTE[$nome]}" "$versao" "$WIN_TMP/fonte-$nome") || return 1
  fi
  if ! "receita_$nome" "$fonte" "$pasta.novo" "$obra" >"$WIN_TMP/$nome.log" 2>&1; then
    tail -40 "$WIN_TMP/$nome.log"
    win_log "$nome failed to build (whole output above and in $WIN_TMP/$nome.log)"
    return 1
  fi
  mv "$pasta.novo" "$pasta"
  rm -rf "$obra" "$WIN_TMP/fonte-$nome"
  win_log "built $nome in $((SECONDS - inicio)) s"
}

# Builds what is missing; sets WIN_PREFIXOS to every component's folder,
# ;-separated as CMake lists are. Only one build of the cache at a time.
win_dependencias() {
  mkdir -p "$WIN_CACHE"
  WIN_TMP=$(mktemp -d "${TMPDIR:-/tmp}/revorar-windows.XXXXXX")
  WIN_CHAVE_COMPILADOR=$(win_chave_compilador)
  exec {WIN_TRAVA}>"$WIN_CACHE/.trava"
  flock "$WIN_TRAVA"
  local nome status=0
  for nome in sqlite3 openssl libssh2 curl googletest nlohmann firebird qtbase; do
    win_componente "$nome" || { status=1; break; }
  done
  flock -u "$WIN_TRAVA"
  [ $status -eq 0 ] && rm -rf "$WIN_TMP"
  WIN_PREFIXOS=$(for nome in "${!WIN_PREFIXO[@]}"; do echo "${WIN_PREFIXO[$nome]}"; done | sort | paste -sd';')
  return $status
}

# --- the program's folder -------------------------------------------------

# Copies the program to $2 with what it needs beside it on a Windows
# machine: every DLL it imports, and they import, from the libraries'
# folders or MinGW's runtime (what Windows itself has is left out), and
# Qt's platform plugin and style, without their debugging information.
# The ERP's folder takes all of it.
win_distribuicao() {
  local programa=$1 destino=$2 qt=${WIN_PREFIXO[qtbase]} p dll arquivo
  rm -rf "$destino" && mkdir -p "$destino/platforms" "$destino/styles" || return 1
  cp "$programa" "$destino/" &&
    cp "$qt/plugins/platforms/qwindows.dll" "$destino/platforms/" &&
    cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$destino/styles/" || return 1
  local -a pastas=()
  for p in ${WIN_PREFIXOS//;/ }; do [ -d "$p/bin" ] && pastas+=("$p/bin"); done
  pastas+=(/usr/x86_64-w64-mingw32/lib /usr/lib/gcc/$WIN_TRIPLA/*-posix)
  local -a fila=("$destino"/*.exe "$destino"/platforms/*.dll "$destino"/styles/*.dll)
  while [ ${#fila[@]} -gt 0 ]; do
    arquivo=${fila[0]}
    fila=("${fila[@]:1}")
    for dll in $($WIN_TRIPLA-objdump -p "$arquivo" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
      [ -e "$destino/$dll" ] && continue
      for p in "${pastas[@]}"; do
        if [ -f "$p/$dll" ]; then
          cp "$p/$dll" "$destino/" && fila+=("$destino/$dll") || return 1
          break
        fi
      done
    done
  done
  # Without the symbols and debugging information the builds keep.
  find "$destino" -name '*.exe' -o -name '*.dll' | xargs $WIN_TRIPLA-strip --strip-unneeded
}
