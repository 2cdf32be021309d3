# What the editor tests share: the models they open, and the check of what
# an editor received.

# same_result EXPECTED RESULT LOG: an editor received what EXPECTED holds,
# or the difference and the editor's LOG are shown and the test fails.
same_result() {
  if ! diff -u "$1" "$2"; then
    cat "$3"
    exit 1
  fi
}

# The model that the editor tests open, written into the folder "$1": app.mc
# imports lib.mc and misspells a status type.
write_lsp_model() {
  cat >"$1/lib.mc" <<'MODEL'
status STATUS_POSITION : int;
component vp {
  top {
    void update_view();
  }
}
MODEL
  cat >"$1/app.mc" <<'MODEL'
import "lib.mc";
component sb {
  status {
    STATUS_POSITON position;
  }
  top { }
}
refine sb {
  demon STATUS_POSITION invokes vp.update_view;
  references vp;
}
MODEL
}

# A workspace as monorepos have them, written into the folder "$1":
# lib/units.mc declares a status type, and each of "$2" models
# app/gG/cK.mc (a hundred a folder) has a component with a variable of it
# and a demon on it; panel.mc, at the top, the file that the editor opens,
# has a variable of it too.
write_large_workspace() {
  mkdir -p "$1/lib"
  printf 'status LEVEL : int;\n' >"$1/lib/units.mc"
  printf 'import "lib/units.mc";\ncomponent panel {\n  status {\n    LEVEL level;\n  }\n}\n' \
    >"$1/panel.mc"
  k=0
  while [ "$k" -lt "$2" ]; do
    group="$1/app/g$((k / 100))"
    [ $((k % 100)) = 0 ] && mkdir -p "$group"
    printf 'import "../../lib/units.mc";\ncomponent c%d {\n  status {\n    LEVEL level;\n  }\n  top {\n    void on_level();\n  }\n}\nrefine c%d {\n  demon LEVEL invokes c%d.on_level;\n}\n' \
      "$k" "$k" "$k" >"$group/c$k.mc"
    k=$((k + 1))
  done
}
