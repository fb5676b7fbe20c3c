#!/usr/bin/env bash
# Makes the Office fixtures of the document creator's tests from their
# flat-ODF sources in testing/data/docforge, once, with LibreOffice:
# report.fodt -> report.docx, report.doc; ledger.fods -> ledger.xlsx,
# ledger.xls; slides.fodp -> slides.pptx. The results are
# committed; run this again only when a source changes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
data="$here/testing/data/docforge"
command -v soffice >/dev/null || { echo "soffice not found (tools/setup.sh installs LibreOffice)" >&2; exit 1; }
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
convert() {
  soffice -env:UserInstallation="file://$profile" --headless --norestore \
    --convert-to "$2" --outdir "$data" "$data/$1" >/dev/null 2>&1
}
convert report.fodt docx
convert report.fodt doc
convert ledger.fods xlsx
convert ledger.fods xls
convert slides.fodp pptx
ls -l "$data"
