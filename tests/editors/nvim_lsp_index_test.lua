-- Neovim as a client of mcgen-lsp in a workspace of thousands of model
-- files ($MODEL_DIR, see write_large_workspace): opens panel.mc, is shown
-- the index's progress to its end, then asks the references of the status
-- type that every file uses and a rename of it, and writes what it got to
-- $RESULT, as lsp_index_session.expected has it.
local dir = os.getenv("MODEL_DIR")
local session = dofile(os.getenv("SESSION_LUA"))
local put, finish = session.put, session.finish

-- What the server shows of its index: the progress (Neovim's own handler
-- keeps it for the status line too) and the line of its log at the end.
local progress = { title = nil, ended = false }
local shown = vim.lsp.handlers["$/progress"]
vim.lsp.handlers["$/progress"] = function(err, result, ctx, config)
  local value = result.value or {}
  if value.kind == "begin" then progress.title = value.title end
  if value.kind == "end" and progress.title then progress.ended = true end
  if shown then return shown(err, result, ctx, config) end
end
local indexed = nil
vim.lsp.handlers["window/logMessage"] = function(_, result)
  if result.message:find("^mcgen%-lsp indexed") then indexed = result.message end
end

local buf, client = session.open(dir .. "/panel.mc")
if not client then return finish() end
if not vim.wait(60000, function() return indexed ~= nil and progress.ended end, 10) then
  put("the index did not end: progress " .. tostring(progress.title) .. ", ended "
    .. tostring(progress.ended) .. ", log " .. tostring(indexed))
  return finish()
end
put(indexed)
if progress.title ~= "Indexing" then put("progress titled " .. tostring(progress.title)) end

local uri = vim.uri_from_bufnr(buf)
local function request(method, params)
  local answer = client.request_sync(method, params, 10000, buf)
  if not answer or answer.err then
    put(method .. ": " .. (answer and answer.err and answer.err.message or "no answer"))
    return nil
  end
  return answer.result
end
local params = { textDocument = { uri = uri }, position = { line = 3, character = 4 },
                 context = { includeDeclaration = true } }
local files, count = {}, 0
for _, location in ipairs(request("textDocument/references", params) or {}) do
  files[location.uri] = true
  count = count + 1
end
put("references " .. count .. " in " .. vim.tbl_count(files) .. " files")
params.context = nil
params.newName = "STAGE"
local edit = request("textDocument/rename", params) or {}
local edits, edited = 0, 0
for _, list in pairs(edit.changes or {}) do
  edited = edited + 1
  edits = edits + #list
end
put("rename " .. edits .. " edits in " .. edited .. " files")

session.stop(client)
finish()
