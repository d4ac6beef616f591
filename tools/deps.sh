# Sourced by the set-up commands: installs the Debian packages the build needs
# when they are missing (as root), or prints the apt-get line for others.
brakan_packages="cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libqhull-dev"

brakan_install_deps() {
    local missing=""
    for p in $brakan_packages; do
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

brakan_jobs() { nproc 2>/dev/null || echo 4; }
