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
