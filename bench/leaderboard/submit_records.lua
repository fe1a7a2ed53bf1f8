-- Submissions that each carry one record (a solver's win, from LB_RECORD_FILE) under a fresh
-- record id, so that every one is stored and played again: the service's submit path with
-- verification on. 503s are the service shedding load once its waiting records reach the bound.
dofile(os.getenv("LB_LUA_DIR") .. "/common.lua")
local f = assert(io.open(os.getenv("LB_RECORD_FILE")))
local record = f:read("*l")
f:close()
request = function()
  local i = math.random(0, players - 1)
  local id = string.format("%08x%08x", math.random(0, 0x7fffffff), math.random(0, 0x7fffffff))
  local body = '{"n":"b' .. i .. '","l":1,"s":"EASY","w":0,"records":[' ..
    record:gsub('"id":"%x+"', '"id":"' .. id .. '"', 1) .. ']}'
  return wrk.format("POST", "/v1/players/" .. player_id(i) .. "/progress",
    {["Authorization"] = "Bearer " .. player_token(i), ["Content-Type"] = "application/json"}, body)
end
