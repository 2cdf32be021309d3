" Model files of mcgen. Vim takes *.mc for m4 or MSQL by default; with this
" plugin installed a .mc file is a model file.
autocmd BufNewFile,BufRead *.mc set filetype=mc
