-- What the Neovim sessions share: the lines of the result, written to
-- $RESULT at the end, and the client that the configuration
-- (docs/editors.md) starts, with its exit status caught on the way.
local session = { out = {}, exit_code = nil }

function session.put(line) table.insert(session.out, line) end

function session.finish()
  local file = io.open(os.getenv("RESULT"), "w")
  file:write(table.concat(session.out, "\n") .. "\n")
  file:close()
  vim.cmd("qall!")
end

local start_client = vim.lsp.start_client
vim.lsp.start_client = function(config)
  config.on_exit = function(code) session.exit_code = code end
  return start_client(config)
end

-- Opens the file at `path`; its buffer and the client, once it is attached
-- (initialized), or nil with a line that says so.
function session.open(path)
  vim.cmd("edit " .. path)
  local buf = vim.api.nvim_get_current_buf()
  local client = nil
  vim.wait(10000, function()
    for _, attached in pairs(vim.lsp.buf_get_clients(buf)) do client = attached end
    return client ~= nil
  end, 10)
  if not client then session.put("no client: the file type is " .. vim.bo.filetype) end
  return buf, client
end

-- Stops the client and says how the server exited.
function session.stop(client)
  client.stop()
  vim.wait(10000, function() return session.exit_code ~= nil end, 10)
  session.put("exit " .. tostring(session.exit_code))
end

return session
