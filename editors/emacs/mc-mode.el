;;; mc-mode.el --- Major mode for mcgen's model files  -*- lexical-binding: t; -*-

;; Version: 0.1
;; Keywords: languages
;; Package-Requires: ((emacs "25.1"))

;;; Commentary:

;; Colours mcgen's model files (*.mc) and indents them as `mcgen --format'
;; lays them out: two blanks a level of braces, a closing brace at the level
;; of its line's opening, and two blanks more for the rest of an item that a
;; comment broke over lines.  The language's words are not reserved, so each
;; is coloured only where it does its work; a name is coloured where it is
;; declared: a status type, a component, a service.
;;
;; `mc-format-buffer' runs the formatter on the buffer.
;;
;;   (add-to-list 'load-path "/path/to/modegen/editors/emacs")
;;   (require 'mc-mode)

;;; Code:

(defgroup mc nil
  "Editing mcgen's model files."
  :group 'languages)

(defcustom mc-indent-offset 2
  "Blanks of indentation a level of braces, as the formatter has it."
  :type 'integer
  :group 'mc)

(defcustom mc-mcgen-program "mcgen"
  "The mcgen program, for `mc-format-buffer'."
  :type 'string
  :group 'mc)

(defface mc-component-face '((t :inherit font-lock-constant-face))
  "Face of a component's name where it is declared."
  :group 'mc)

(defface mc-number-face '((t :inherit font-lock-constant-face))
  "Face of a number in a type."
  :group 'mc)

(defconst mc--name "[A-Za-z_][A-Za-z0-9_]*")

(defconst mc-font-lock-keywords
  `(;; import "PATH";  the path is a string to the syntax table.
    ("\\_<\\(import\\)\\_>[ \t]*\"" 1 font-lock-keyword-face)
    ;; status NAME : TYPE;
    (,(concat "\\_<\\(status\\)[ \t]+\\(" mc--name "\\)[ \t]*:\\($\\|[^:]\\)")
     (1 font-lock-keyword-face) (2 font-lock-type-face))
    ;; component NAME {   refine NAME {
    (,(concat "\\_<\\(component\\)[ \t]+\\(" mc--name "\\)")
     (1 font-lock-keyword-face) (2 'mc-component-face))
    (,(concat "\\_<\\(refine\\)[ \t]+" mc--name) 1 font-lock-keyword-face)
    ;; status {   top {   bottom {
    ("\\_<\\(status\\|top\\|bottom\\)[ \t]*{" 1 font-lock-keyword-face)
    ;; demon STATUS_TYPE invokes COMPONENT.SERVICE;
    (,(concat "\\_<\\(demon\\)[ \t]+" mc--name "[ \t]+\\(invokes\\)[ \t]+" mc--name
              "[ \t]*\\.[ \t]*\\(" mc--name "\\)")
     (1 font-lock-keyword-face) (2 font-lock-keyword-face) (3 font-lock-function-name-face))
    (,(concat "\\_<\\(references\\)[ \t]+" mc--name "[ \t]*;") 1 font-lock-keyword-face)
    ;; A service: TYPE NAME(PARAMETERS);
    (,(concat "\\_<\\(" mc--name "\\)[ \t]*(") 1 font-lock-function-name-face)
    ("\\_<[0-9][0-9A-Za-z_']*" . 'mc-number-face))
  "What `mc-mode' colours besides comments and the import path.")

(defvar mc-mode-syntax-table
  (let ((table (make-syntax-table)))
    (modify-syntax-entry ?_ "_" table)
    (modify-syntax-entry ?/ ". 124b" table)
    (modify-syntax-entry ?* ". 23" table)
    (modify-syntax-entry ?\n "> b" table)
    (modify-syntax-entry ?\" "\"" table)
    (modify-syntax-entry ?\\ "." table)
    (modify-syntax-entry ?< "." table)
    (modify-syntax-entry ?> "." table)
    (modify-syntax-entry ?: "." table)
    (modify-syntax-entry ?\; "." table)
    table)
  "Syntax table of `mc-mode': C-style comments, strings in double quotes.")

(defun mc--continuation-p ()
  "Whether the line at point continues an item: what comes before it.
An item ends with `;', `{' or `}'; after anything else, the line is the
rest of an item that a comment broke."
  (save-excursion
    (beginning-of-line)
    (forward-comment (- (point)))
    (and (not (bobp))
         (not (memq (char-before) '(?\; ?{ ?}))))))

(defun mc-indentation ()
  "The indentation of the line at point, as the formatter lays it out."
  (save-excursion
    (beginning-of-line)
    (let* ((state (syntax-ppss))
           (braces (seq-count (lambda (open) (eq (char-after open) ?{)) (nth 9 state)))
           (closing (looking-at "[ \t]*}")))
      (+ (* mc-indent-offset (max 0 (- braces (if closing 1 0))))
         (if (and (not closing) (mc--continuation-p)) mc-indent-offset 0)))))

(defun mc-indent-line ()
  "Indent the line at point as the formatter does.
A line that starts inside a block comment is left as it is: the formatter
keeps a comment's lines as they stand."
  (interactive)
  (unless (nth 4 (save-excursion (syntax-ppss (line-beginning-position))))
    (let ((offset (- (current-column) (current-indentation))))
      (indent-line-to (mc-indentation))
      (when (> offset 0) (move-to-column (+ (current-indentation) offset))))))

(defun mc-format-buffer ()
  "Lay the buffer out with `mcgen --format'.
A buffer that does not parse is left as it is, and mcgen's diagnostics are
shown."
  (interactive)
  (let ((output (generate-new-buffer " *mcgen --format*"))
        (errors (make-temp-file "mcgen-format")))
    (unwind-protect
        (if (zerop (call-process-region (point-min) (point-max) mc-mcgen-program nil
                                        (list output errors) nil "--format" "-"))
            (let ((point (point)))
              (replace-buffer-contents output)
              (goto-char (min point (point-max))))
          (message "%s" (with-temp-buffer
                          (insert-file-contents errors)
                          (buffer-string))))
      (kill-buffer output)
      (delete-file errors))))

;;;###autoload
(define-derived-mode mc-mode prog-mode "mc"
  "Major mode for mcgen's model files."
  :syntax-table mc-mode-syntax-table
  (setq-local comment-start "// ")
  (setq-local comment-end "")
  (setq-local comment-start-skip "\\(//+\\|/\\*+\\)[ \t]*")
  (setq-local font-lock-defaults '(mc-font-lock-keywords))
  (setq-local indent-line-function #'mc-indent-line)
  (setq-local indent-tabs-mode nil)
  (setq-local tab-width 8))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.mc\\'" . mc-mode))

(provide 'mc-mode)

;;; mc-mode.el ends here
