# shellcheck shell=bash
# Sourced by the web scripts, not run by itself: when the npm packages are installed.

# zubal_npm_packages WEB_DIR: installs the packages of WEB_DIR's lock file when
# node_modules is missing or older than the lock file (a changed lock brings them again).
zubal_npm_packages() {
  local web="$1"
  if [ ! -d "$web/node_modules" ] || [ "$web/package-lock.json" -nt "$web/node_modules" ]; then
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$web/node_modules"
  fi
}
