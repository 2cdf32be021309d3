;;; eglot_lsp_test.el --- Emacs with eglot as a client of mcgen-lsp -*- lexical-binding: t -*-
;; Opens app.mc of the model in $MODEL_DIR, receives the diagnostics, asks
;; hover, definition across the import, references, completion, a quick fix
;; and a rename, and writes what it got to $RESULT, one line each, as
;; lsp_session.expected has them: the same session as Neovim's.
(load (expand-file-name "eglot_lsp_client.el" (file-name-directory load-file-name)) nil t)
;; The set-up of docs/editors.md, as it stands there.
(load (getenv "EMACS_SETUP") nil t)
;; Edits of files that no buffer visits are applied without asking.
(fset 'y-or-n-p (lambda (&rest _) t))

(defvar test-dir (file-name-as-directory (getenv "MODEL_DIR")))
(defvar test-diagnostics (make-hash-table :test 'equal))
(defun test-name (uri) (file-name-nondirectory (eglot--uri-to-path uri)))
(defun test-place (range)
  (let ((start (plist-get range :start)))
    (format "%d:%d" (1+ (plist-get start :line)) (1+ (plist-get start :character)))))

(cl-defmethod eglot-handle-notification :before
  (_server (_method (eql textDocument/publishDiagnostics)) &key uri diagnostics &allow-other-keys)
  (puthash (test-name uri) diagnostics test-diagnostics))

(defun test-wait-for-diagnostics ()
  (with-timeout (10 nil)
    (while (not (gethash "app.mc" test-diagnostics))
      (accept-process-output nil 0.05))
    t))

(find-file (concat test-dir "app.mc"))
;; eglot-ensure starts the server once the command that opened the file is
;; done; in batch there is none, so its hook is run here.
(run-hooks 'post-command-hook)
(unless (test-wait-for-diagnostics)
  (test-put "no diagnostics")
  (test-finish))
(defvar test-server (eglot-current-server))
(defvar test-uri (eglot--path-to-uri (concat test-dir "app.mc")))

(cl-loop for d across (gethash "app.mc" test-diagnostics)
         do (test-put (format "diagnostic app.mc %s %s %s" (test-place (plist-get d :range))
                              (if (eql (plist-get d :severity) 1) "error" "warning")
                              (plist-get d :message))))

(defun test-at (line character &rest more)
  (append (list :textDocument (list :uri test-uri)
                :position (list :line line :character character))
          more))
(defun test-request (method params)
  (condition-case nil (jsonrpc-request test-server method params) (error nil)))

(let ((hover (test-request :textDocument/hover (test-at 8 10))))
  (test-put (concat "hover " (if hover
                                 (nth 1 (split-string (plist-get (plist-get hover :contents) :value) "\n"))
                               "none"))))
(let ((definition (test-request :textDocument/definition (test-at 8 10))))
  (test-put (concat "definition " (if definition
                                      (format "%s %s" (test-name (plist-get definition :uri))
                                              (test-place (plist-get definition :range)))
                                    "none"))))
(let ((found (test-request :textDocument/references
                           (test-at 8 10 :context (list :includeDeclaration t)))))
  (test-put (concat "references "
                    (mapconcat (lambda (location)
                                 (format "%s %s" (test-name (plist-get location :uri))
                                         (test-place (plist-get location :range))))
                               found ", "))))
(let ((items (test-request :textDocument/completion (test-at 8 35))))
  (test-put (concat "completion " (mapconcat (lambda (item) (plist-get item :label)) items " "))))

(let ((actions (test-request :textDocument/codeAction
                             (list :textDocument (list :uri test-uri)
                                   :range (list :start (list :line 3 :character 4)
                                                :end (list :line 3 :character 4))
                                   :context (list :diagnostics (gethash "app.mc" test-diagnostics))))))
  (cl-loop for action across actions
           do (test-put (concat "codeaction " (plist-get action :title)
                                (if (eq (plist-get action :isPreferred) t) " preferred" ""))))
  (when (> (length actions) 0)
    (remhash "app.mc" test-diagnostics)
    (eglot--apply-workspace-edit (plist-get (aref actions 0) :edit))
    (with-current-buffer (find-buffer-visiting (concat test-dir "app.mc"))
      (goto-char (point-min))
      (forward-line 3)
      (test-put (concat "fixed " (buffer-substring (line-beginning-position) (line-end-position))))
      ;; eglot sends its changes when Emacs is idle, or when told to.
      (eglot--signal-textDocument/didChange))
    (test-wait-for-diagnostics)
    (test-put (format "diagnostics after the fix %d" (length (gethash "app.mc" test-diagnostics))))))

(let ((edit (test-request :textDocument/rename (test-at 9 14 :newName "view"))))
  (when edit
    (eglot--apply-workspace-edit edit)
    (dolist (file '("app.mc" "lib.mc"))
      (with-current-buffer (find-file-noselect (concat test-dir file))
        (goto-char (point-min))
        (let ((number 1))
          (while (not (eobp))
            (let ((line (buffer-substring (line-beginning-position) (line-end-position))))
              (when (string-match-p "view[ ;]" line)
                (test-put (format "rename %s %d: %s" file number line))))
            (forward-line 1)
            (setq number (1+ number))))))))

(test-shutdown test-server)
(test-finish)
