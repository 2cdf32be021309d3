;;; eglot_lsp_client.el --- What the eglot sessions share -*- lexical-binding: t -*-
;; The lines of the result, written to $RESULT at the end, and the end of
;; a session with the server's own exit.
(require 'eglot)
(require 'cl-lib)

(defvar test-lines nil)
(defun test-put (line) (push line test-lines))
(defun test-finish ()
  (with-temp-file (getenv "RESULT")
    (insert (mapconcat #'identity (reverse test-lines) "\n") "\n"))
  (kill-emacs 0))

;; eglot-shutdown sends shutdown and exit but then kills the server at once
;; (jsonrpc-shutdown), so its exit status would be the signal's: the two
;; messages are sent here, and the server's own exit is waited for.
(defun test-shutdown (server)
  (let ((process (jsonrpc--process server)))
    (setf (eglot--shutdown-requested server) t)
    (jsonrpc-request server :shutdown nil)
    (jsonrpc-notify server :exit nil)
    (with-timeout (10 nil)
      (while (process-live-p process) (accept-process-output nil 0.05)))
    (test-put (format "exit %s" (process-exit-status process)))))
