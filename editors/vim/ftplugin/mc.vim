" Editing mcgen's model files: comments, two blanks of indentation, and
" mcgen's formatter for gq.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

setlocal comments=s1:/*,mb:*,ex:*/,:// commentstring=//\ %s
setlocal expandtab shiftwidth=2 softtabstop=2 tabstop=8
" gq lays the lines out as the formatter does; a file that does not parse
" is left as it was, and mcgen's diagnostics tell why.
setlocal formatprg=mcgen\ --format\ -

let b:undo_ftplugin = 'setlocal comments< commentstring< expandtab< shiftwidth< softtabstop<'
      \ . ' tabstop< formatprg<'
