;;; eglot_lsp_index_test.el --- Emacs with eglot in a large workspace -*- lexical-binding: t -*-
;; Opens panel.mc of the workspace of thousands of model files in
;; $MODEL_DIR (see write_large_workspace), waits for the server's word that
;; its index is complete (eglot 1.9 shows no progress), asks the references
;; of the status type that every file uses and a rename of it, and writes
;; what it got to $RESULT, as lsp_index_session.expected has it: the same
;; as Neovim's.
(load (expand-file-name "eglot_lsp_client.el" (file-name-directory load-file-name)) nil t)
(load (getenv "EMACS_SETUP") nil t)

(defvar test-dir (file-name-as-directory (getenv "MODEL_DIR")))
(defvar test-indexed nil)

(cl-defmethod eglot-handle-notification :before
  (_server (_method (eql window/logMessage)) &key message &allow-other-keys)
  (when (string-prefix-p "mcgen-lsp indexed" message) (setq test-indexed message)))

(find-file (concat test-dir "panel.mc"))
(run-hooks 'post-command-hook)
(unless (with-timeout (60 nil)
          (while (not test-indexed) (accept-process-output nil 0.05))
          t)
  (test-put "the index did not end")
  (test-finish))
(test-put test-indexed)
(defvar test-server (eglot-current-server))
(defun test-request (method params)
  (condition-case failure (jsonrpc-request test-server method params)
    (error (test-put (format "%s: %S" method failure)) nil)))
(defvar test-place (list :textDocument (list :uri (eglot--path-to-uri (concat test-dir "panel.mc")))
                         :position (list :line 3 :character 4)))

(let ((found (test-request :textDocument/references
                           (append test-place (list :context (list :includeDeclaration t)))))
      (files (make-hash-table :test 'equal)))
  (cl-loop for location across found do (puthash (plist-get location :uri) t files))
  (test-put (format "references %d in %d files" (length found) (hash-table-count files))))
(let ((changes (plist-get (test-request :textDocument/rename (append test-place (list :newName "STAGE")))
                          :changes))
      (edits 0) (files 0))
  (cl-loop for (_uri list) on changes by #'cddr
           do (setq files (1+ files) edits (+ edits (length list))))
  (test-put (format "rename %d edits in %d files" edits files)))

(test-shutdown test-server)
(test-finish)
