-- Neovim as a client of mcgen-lsp: opens app.mc of the model in $MODEL_DIR,
-- receives the diagnostics, asks hover, definition across the import,
-- references, completion, a quick fix and a rename, and writes what it got
-- to $RESULT, one line each, as lsp_session.expected has them.
local dir = os.getenv("MODEL_DIR")
local session = dofile(os.getenv("SESSION_LUA"))
local put, finish = session.put, session.finish
local function name(uri) return vim.fn.fnamemodify(vim.uri_to_fname(uri), ":t") end
local function place(range) return (range.start.line + 1) .. ":" .. (range.start.character + 1) end

-- The diagnostics are caught on the way.
local diagnostics = {}
vim.lsp.handlers["textDocument/publishDiagnostics"] = function(_, result)
  diagnostics[name(result.uri)] = result.diagnostics
end
local buf, client = session.open(dir .. "/app.mc")
if not client then return finish() end
-- The plugin's file type, syntax and settings: a line only when one is amiss.
if vim.bo.filetype ~= "mc" or vim.b.current_syntax ~= "mc" or vim.bo.formatprg ~= "mcgen --format -" then
  put("the plugin: filetype " .. vim.bo.filetype .. ", syntax " .. tostring(vim.b.current_syntax)
    .. ", formatprg " .. vim.bo.formatprg)
end
local uri = vim.uri_from_bufnr(buf)

if not vim.wait(10000, function() return diagnostics["app.mc"] ~= nil end, 10) then
  put("no diagnostics")
  return finish()
end
for _, d in ipairs(diagnostics["app.mc"]) do
  put("diagnostic app.mc " .. place(d.range) .. " " .. (d.severity == 1 and "error" or "warning")
    .. " " .. d.message)
end

local function request(method, params)
  local answer = client.request_sync(method, params, 10000, buf)
  if not answer or answer.err then return nil end
  return answer.result
end
local function at(line, character)
  return { textDocument = { uri = uri }, position = { line = line, character = character } }
end

local hover = request("textDocument/hover", at(8, 10))
put("hover " .. (hover and vim.split(hover.contents.value, "\n")[2] or "none"))
local definition = request("textDocument/definition", at(8, 10))
put("definition " .. (definition and (name(definition.uri) .. " " .. place(definition.range)) or "none"))
local params = at(8, 10)
params.context = { includeDeclaration = true }
local found = {}
for _, location in ipairs(request("textDocument/references", params) or {}) do
  table.insert(found, name(location.uri) .. " " .. place(location.range))
end
put("references " .. table.concat(found, ", "))
local labels = {}
for _, item in ipairs(request("textDocument/completion", at(8, 35)) or {}) do
  table.insert(labels, item.label)
end
put("completion " .. table.concat(labels, " "))

local actions = request("textDocument/codeAction", {
  textDocument = { uri = uri },
  range = { start = { line = 3, character = 4 }, ["end"] = { line = 3, character = 4 } },
  context = { diagnostics = diagnostics["app.mc"] },
}) or {}
for _, action in ipairs(actions) do
  put("codeaction " .. action.title .. (action.isPreferred and " preferred" or ""))
end
if actions[1] then
  diagnostics["app.mc"] = nil
  vim.lsp.util.apply_workspace_edit(actions[1].edit, client.offset_encoding)
  put("fixed " .. vim.api.nvim_buf_get_lines(buf, 3, 4, false)[1])
  vim.wait(10000, function() return diagnostics["app.mc"] ~= nil end, 10)
  put("diagnostics after the fix " .. #(diagnostics["app.mc"] or { "none" }))
  for _, d in ipairs(diagnostics["app.mc"] or {}) do put("  " .. place(d.range) .. " " .. d.message) end
end

local renaming = at(9, 14)
renaming.newName = "view"
local edit = request("textDocument/rename", renaming)
if edit then
  vim.lsp.util.apply_workspace_edit(edit, client.offset_encoding)
  for _, file in ipairs({ "app.mc", "lib.mc" }) do
    local lines = vim.api.nvim_buf_get_lines(vim.fn.bufnr(dir .. "/" .. file), 0, -1, false)
    for number, line in ipairs(lines) do
      if line:find("view ") or line:find("view;") then
        put("rename " .. file .. " " .. number .. ": " .. line)
      end
    end
  end
end

session.stop(client)
finish()
