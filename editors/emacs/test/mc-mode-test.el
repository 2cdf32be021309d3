;;; mc-mode-test.el --- Tests of mc-mode in emacs --batch  -*- lexical-binding: t; -*-

;;; Commentary:

;; Each sample file (in the assertion format of the VS Code grammar's
;; tests: a line `// ^^^ SCOPE' or `// <~~--- SCOPE' holds for the source
;; line above it, `- SCOPE' for a scope that must not be there) is opened
;; in mc-mode without its assertion lines, and the face at every asserted
;; column is the face of the scope.  The source of each sample is the
;; formatter's output: with its indentation taken away, `indent-region'
;; gives it back, and with MCGEN set, `mcgen --format' leaves it as it is.
;;
;;   emacs --batch -L editors/emacs -l editors/emacs/test/mc-mode-test.el \
;;     -f mc-test-run SAMPLE...

;;; Code:

(require 'mc-mode)

(defconst mc-test-faces
  '(("keyword.other.mc" font-lock-keyword-face)
    ("entity.name.type.status.mc" font-lock-type-face)
    ("entity.name.type.component.mc" mc-component-face)
    ("entity.name.function.service.mc" font-lock-function-name-face)
    ("string.quoted.double.mc" font-lock-string-face)
    ("comment.line.double-slash.mc" font-lock-comment-face font-lock-comment-delimiter-face)
    ("comment.block.mc" font-lock-comment-face font-lock-comment-delimiter-face)
    ("constant.numeric.mc" mc-number-face))
  "The faces that stand for each scope of the samples.")

(defvar mc-test-failures nil)

(defun mc-test-fail (format &rest arguments)
  (push (apply #'format format arguments) mc-test-failures))

(defconst mc-test-assertion
  "^//\\([ \t]*\\)\\(\\^[\\^ ]*\\|<\\(~*\\)\\(-+\\)\\)[ \t]*\\([^-]*\\)\\(?:-[ \t]*\\(.*\\)\\)?$")

(defun mc-test-parse (file)
  "The source of the sample FILE and its assertions.
An assertion is (LINE FROM TO REQUIRED EXCLUDED), columns from 0."
  (let ((source nil) (assertions nil) (line 0))
    (dolist (text (cdr (split-string (with-temp-buffer
                                       (insert-file-contents file)
                                       (buffer-string))
                                     "\n")))
      (if (not (string-match mc-test-assertion text))
          (progn (push text source) (setq line (1+ line)))
        (let ((required (split-string (match-string 5 text)))
              (excluded (and (match-string 6 text) (split-string (match-string 6 text))))
              (spans nil))
          (if (string-prefix-p "<" (match-string 2 text))
              (let ((from (length (match-string 3 text))))
                (push (list from (+ from (length (match-string 4 text)))) spans))
            (let ((start 0))
              (while (string-match "\\^+" text start)
                (push (list (match-beginning 0) (match-end 0)) spans)
                (setq start (match-end 0)))))
          (dolist (span spans)
            (push (list line (car span) (cadr span) required excluded) assertions)))))
    ;; The last element is the empty string after the final newline.
    (list (mapconcat #'identity (reverse source) "\n") (reverse assertions))))

(defun mc-test-faces-at (position)
  (let ((face (get-text-property position 'face)))
    (if (listp face) face (list face))))

(defun mc-test-colours (file source assertions)
  (with-temp-buffer
    (insert source)
    (mc-mode)
    (font-lock-ensure)
    (dolist (assertion assertions)
      (pcase-let ((`(,line ,from ,to ,required ,excluded) assertion))
        (dolist (column (number-sequence from (1- to)))
          (goto-char (point-min))
          (forward-line (1- line))
          (forward-char column)
          (let ((faces (mc-test-faces-at (point))))
            (dolist (scope required)
              (let ((wanted (cdr (assoc scope mc-test-faces))))
                (when (and wanted (not (seq-intersection wanted faces)))
                  (mc-test-fail "%s: line %d, column %d (%c): faces %S, not %S"
                                file line (1+ column) (char-after) faces wanted))))
            (dolist (scope excluded)
              (let ((unwanted (cdr (assoc scope mc-test-faces))))
                (when (and unwanted (seq-intersection unwanted faces))
                  (mc-test-fail "%s: line %d, column %d (%c): faces %S, which %s must not be"
                                file line (1+ column) (char-after) faces scope))))))))))

(defun mc-test-indentation (file source)
  (with-temp-buffer
    (insert source)
    (mc-mode)
    ;; Flattened: every line that does not start inside a comment loses its
    ;; indentation, which indent-region must give back.
    (goto-char (point-min))
    (while (not (eobp))
      (unless (nth 4 (syntax-ppss))
        (delete-horizontal-space))
      (forward-line 1))
    (indent-region (point-min) (point-max))
    (unless (string= source (buffer-string))
      (mc-test-fail "%s: indent-region of the flattened file gives\n%s" file (buffer-string)))))

(defun mc-test-formatter (file source)
  (let ((mcgen (getenv "MCGEN")))
    (when (and mcgen (not (string= mcgen "")))
      (with-temp-buffer
        (insert source)
        (let ((status (call-process-region (point-min) (point-max) mcgen t t nil
                                           "--format" "-")))
          (unless (and (eql status 0) (string= source (buffer-string)))
            (mc-test-fail "%s: the sample is not as the formatter lays it out:\n%s"
                          file (buffer-string))))))))

(defun mc-test-mode-settings (file)
  (let ((path (make-temp-file "mc-test" nil ".mc")))
    (unwind-protect
        (with-current-buffer (find-file-noselect path)
          (unless (eq major-mode 'mc-mode)
            (mc-test-fail "%s: a .mc file opens in %s, not mc-mode" file major-mode))
          (unless (and (equal comment-start "// ") (equal comment-end ""))
            (mc-test-fail "%s: comments start with %S and end with %S" file comment-start comment-end))
          (kill-buffer))
      (delete-file path))))

(defun mc-test-run ()
  "Checks each sample named on the command line; exits 1 on a failure."
  (unless command-line-args-left
    (mc-test-fail "no sample file given"))
  (dolist (file command-line-args-left)
    (pcase-let ((`(,source ,assertions) (mc-test-parse file)))
      (when (null assertions) (mc-test-fail "%s: no assertion" file))
      (mc-test-colours file source assertions)
      (mc-test-indentation file source)
      (mc-test-formatter file source)
      (mc-test-mode-settings file)))
  (setq command-line-args-left nil)
  (dolist (failure (reverse mc-test-failures))
    (message "%s" failure))
  (kill-emacs (if mc-test-failures 1 0)))

;;; mc-mode-test.el ends here
