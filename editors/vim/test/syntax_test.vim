" Reads the syntax groups of mcgen's model files in Vim (Neovim headless):
" each sample file (in the assertion format of the VS Code grammar's tests:
" a line `// ^^^ SCOPE` or `// <~~--- SCOPE` holds for the source line
" above it, `- SCOPE` for a scope that must not be there) is opened as a
" model file without its assertion lines, and the group at every asserted
" column is the group of the scope. The file type's settings are checked
" too. Environment: MC_SAMPLES, the sample files separated by newlines;
" MC_RESULT, where the failures go, one a line (none: all held).

let s:groups = {
      \ 'keyword.other.mc': 'mcKeyword',
      \ 'entity.name.type.status.mc': 'mcStatusType',
      \ 'entity.name.type.component.mc': 'mcComponent',
      \ 'entity.name.function.service.mc': 'mcService',
      \ 'string.quoted.double.mc': 'mcImportPath',
      \ 'comment.line.double-slash.mc': 'mcLineComment',
      \ 'comment.block.mc': 'mcBlockComment',
      \ 'constant.numeric.mc': 'mcNumber',
      \ }
let s:failures = []

function! s:Fail(message) abort
  call add(s:failures, a:message)
endfunction

" The sample's source lines and its assertions: [line, from, to, required
" groups, excluded groups], columns from 0, `to` past the last.
function! s:Parse(path) abort
  let source = []
  let assertions = []
  for text in readfile(a:path)[1:]
    let marks = matchlist(text, '^//\(\s*\)\(\^[\^ ]*\|<\(\~*\)\(-\+\)\)\s*\([^-]*\)\%(-\s*\(.*\)\)\=$')
    if empty(marks)
      call add(source, text)
      continue
    endif
    let required = split(marks[5])
    let excluded = split(marks[6])
    let spans = []
    if marks[2][0] ==# '<'
      call add(spans, [len(marks[3]), len(marks[3]) + len(marks[4])])
    else
      let at = match(text, '\^')
      while at >= 0
        let end = matchend(text, '\^\+', at)
        call add(spans, [at, end])
        let at = match(text, '\^', end)
      endwhile
    endif
    for [from, to] in spans
      call add(assertions, [len(source), from, to, required, excluded])
    endfor
  endfor
  return [source, assertions]
endfunction

function! s:Check(sample) abort
  let [source, assertions] = s:Parse(a:sample)
  let path = tempname() . '.mc'
  call writefile(source, path)
  execute 'edit ' . fnameescape(path)
  if &filetype !=# 'mc'
    return s:Fail(a:sample . ': the file type of a .mc file is "' . &filetype . '", not "mc"')
  endif
  for [line, from, to, required, excluded] in assertions
    for column in range(from, to - 1)
      let group = synIDattr(synID(line, column + 1, 1), 'name')
      let where = printf('%s: line %d, column %d ("%s"): ', a:sample, line, column + 1,
            \ source[line - 1][column])
      for scope in required
        if has_key(s:groups, scope) && group !=# s:groups[scope]
          call s:Fail(where . 'group "' . group . '", not ' . s:groups[scope])
        endif
      endfor
      for scope in excluded
        if has_key(s:groups, scope) && group ==# s:groups[scope]
          call s:Fail(where . 'group ' . group . ', which ' . scope . ' must not be')
        endif
      endfor
    endfor
  endfor
  let settings = {'commentstring': '// %s', 'shiftwidth': 2, 'expandtab': 1,
        \ 'formatprg': 'mcgen --format -'}
  for [name, value] in items(settings)
    let actual = eval('&l:' . name)
    if actual !=# value
      call s:Fail(a:sample . ': &' . name . ' is ' . string(actual) . ', not ' . string(value))
    endif
  endfor
  if &l:comments !~# '://' || &l:comments !~# 's1:/\*'
    call s:Fail(a:sample . ': &comments is ' . string(&l:comments))
  endif
  bwipeout!
  call delete(path)
endfunction

for s:sample in split($MC_SAMPLES, "\n")
  try
    call s:Check(s:sample)
  catch
    call s:Fail(s:sample . ': ' . v:exception)
  endtry
endfor
call writefile(s:failures, $MC_RESULT)
qall!
