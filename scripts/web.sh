#!/usr/bin/env bash
# Installs what is missing, builds the browser page into build/web/site/ and serves it on
# http://127.0.0.1:8000/ (the game is index.html, the editor editor.html).
#   --port N   serve on port N instead
#   --build    only build, then exit
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000
serve=true
while [ $# -gt 0 ]; do
    case $1 in
        --port)
            [ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] || {
                echo "web.sh: --port needs a port number from 1 to 65535" >&2
                exit 2
            }
            port=$2
            shift 2
            ;;
        --port=*)
            port=${1#--port=}
            [[ $port =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || {
                echo "web.sh: --port needs a port number from 1 to 65535" >&2
                exit 2
            }
            shift
            ;;
        --build)
            serve=false
            shift
            ;;
        --help)
            sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        *)
            echo "web.sh: unknown argument: $1 (--port N, --build)" >&2
            exit 2
            ;;
    esac
done

scripts/install-deps.sh
# Debian's emcc runs its JavaScript tools with whatever node is first on PATH; another build of
# node than Debian's does not see Debian's modules (acorn) without this.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
site=$PWD/build/web/site
echo "Built the page in $site"
$serve || exit 0

echo "Serving on http://127.0.0.1:$port/ (the editor: http://127.0.0.1:$port/editor.html); Ctrl+C ends."
cd "$site"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1
