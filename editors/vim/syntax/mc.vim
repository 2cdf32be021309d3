" Syntax colouring of mcgen's model files (*.mc).
"
" The language's words are not reserved, so each is coloured only where it
" does its work ("status" before "{" or before a status type's name, "top"
" before "{"...), never as the name of a parameter or a type. A name is
" coloured where it is declared: a status type, a component, a service
" (before its "(" and after "invokes COMPONENT.").
if exists('b:current_syntax')
  finish
endif

syn match mcKeyword /\<\(status\|top\|bottom\)\>\ze\s*{/
syn match mcKeyword /\<\(component\|refine\)\>\ze\s\+\h/
syn match mcKeyword /\<references\>\ze\s\+\h\w*\s*;/
syn match mcKeyword /\<import\>\ze\s*"/
syn match mcKeyword /\<\(demon\|invokes\)\>\ze\s\+\h/
syn match mcKeyword /\<status\>\ze\s\+\h\w*\s*:\(:\)\@!/

" The names start where the name does (a look behind, not \zs), so that
" the keyword before each stays one.
syn match mcStatusType /\(\<status\s\+\)\@<=\h\w*\ze\s*:\(:\)\@!/
syn match mcComponent /\(\<component\s\+\)\@<=\h\w*/
syn match mcService /\<\h\w*\ze\s*(/
syn match mcService /\(\<invokes\s\+\h\w*\s*\.\s*\)\@<=\h\w*/

syn match mcNumber /\<\d[0-9A-Za-z_']*/
syn match mcImportPath /"[^"]*"\?/

syn match mcLineComment "//.*$" contains=@Spell
syn region mcBlockComment start="/\*" end="\*/" contains=@Spell

hi def link mcKeyword Keyword
hi def link mcStatusType Type
hi def link mcComponent Structure
hi def link mcService Function
hi def link mcNumber Number
hi def link mcImportPath String
hi def link mcLineComment Comment
hi def link mcBlockComment Comment

let b:current_syntax = 'mc'
