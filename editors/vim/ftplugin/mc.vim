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

" :McFormat lays the whole buffer out with the formatter and, unlike gq,
" leaves a buffer that does not parse as it is, showing mcgen's diagnostics.
" g:mc_mcgen names mcgen if it is not on PATH.
command! -buffer -bar McFormat call s:Format()

if !exists('*s:Format')
  function! s:Format() abort
    let errors = tempname()
    let program = get(g:, 'mc_mcgen', 'mcgen')
    let formatted = systemlist(shellescape(program) . ' --format - 2>' . shellescape(errors),
          \ getline(1, '$'))
    let failed = v:shell_error
    let diagnostics = filereadable(errors) ? readfile(errors) : []
    call delete(errors)
    if failed
      echohl ErrorMsg
      echo join(diagnostics, "\n")
      echohl None
      return
    endif
    if formatted ==# getline(1, '$')
      return
    endif
    let view = winsaveview()
    silent keepjumps call setline(1, formatted)
    if line('$') > len(formatted)
      silent keepjumps execute (len(formatted) + 1) . ',$delete _'
    endif
    call winrestview(view)
  endfunction
endif

let b:undo_ftplugin = 'setlocal comments< commentstring< expandtab< shiftwidth< softtabstop<'
      \ . ' tabstop< formatprg< | delcommand -buffer McFormat'
