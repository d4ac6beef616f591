# Sourced by the set-up commands: installs the Debian packages the build needs
# when they are missing (as root), or prints the apt-get line for others.
brakan_packages="cmake ninja-build g++ libqhull-dev libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev pkg-config"
# What only the tests and benchmarks use; the demo's build goes without them.
brakan_test_only_packages="libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev pkg-config"

# brakan_install_deps [demo]: the packages of the whole build, or of the demo's only.
brakan_install_deps() {
    local wanted="$brakan_packages" p
    if [ "${1:-}" = demo ]; then
        wanted=""
        for p in $brakan_packages; do
            case " $brakan_test_only_packages " in *" $p "*) ;; *) wanted="$wanted $p" ;; esac
        done
    fi
    brakan_require_packages $wanted
}

# brakan_require_packages PACKAGE...: installs those that are missing.
brakan_require_packages() {
    local missing="" p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing:$missing"
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
    else
        echo "Missing packages. Run as root:"
        echo "  apt-get update && apt-get install -y$missing"
        return 1
    fi
}

# Parallel jobs: BRAKAN_JOBS when set (on a shared machine), else one per processor.
brakan_jobs() { echo "${BRAKAN_JOBS:-$(nproc 2>/dev/null || echo 4)}"; }
