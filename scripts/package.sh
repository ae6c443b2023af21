#!/usr/bin/env bash
# Builds the Debian package zubal_VERSION_amd64.deb in build-package/: the programs for
# /usr with Debian's hardening flags, stripped, Depends computed by dpkg-shlibdeps.
# Arguments go to cmake, e.g. -DZUBAL_PACKAGE_MAINTAINER="Name <e-mail>".
# Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh dpkg-dev
export QT_QPA_PLATFORM=offscreen
# Every hardening Debian knows (here: also -z now, a read-only offset table).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUBAL_SANITIZE=OFF \
  -DZUBAL_WITH_WORKBENCH=ON -DZUBAL_WITH_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >/dev/null
cmake --build build-package --target zubal zubal-run zubal-server -j"$(nproc)"
rm -f build-package/zubal_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/zubal_*_amd64.deb
