#!/usr/bin/env bash
# Builds the Debian package zubal_VERSION_amd64.deb in build-package/: the programs for
# /usr with Debian's hardening flags, stripped, Depends computed by dpkg-shlibdeps.
# Arguments go to cmake, e.g. -DZUBAL_PACKAGE_MAINTAINER="Name <e-mail>".
# Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cmake-common.sh
bash scripts/install-deps.sh dpkg-dev
export QT_QPA_PLATFORM=offscreen
# Every hardening Debian knows (here: also -z now, a read-only offset table).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
zubal_configure build-package RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@"
zubal_build build-package "$(nproc)" zubal zubal-run zubal-server
rm -f build-package/zubal_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/zubal_*_amd64.deb
