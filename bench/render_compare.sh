#!/usr/bin/env bash
# qmorix --render beside ansilove and ImageMagick's convert (see render_compare.py).
exec python3 "$(dirname "$0")/render_compare.py" "$@"
