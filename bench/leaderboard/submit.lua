-- Durable submissions: a random seeded player renames itself (always a real write, answered
-- after its commit) and reports progress at or above its own.
dofile(os.getenv("LB_LUA_DIR") .. "/common.lua")
request = function()
  local i = math.random(0, players - 1)
  local body = string.format('{"n":"b%d","l":20,"s":"HARD","w":%d}', math.random(0, 99999999), 60)
  return wrk.format("POST", "/v1/players/" .. player_id(i) .. "/progress",
    {["Authorization"] = "Bearer " .. player_token(i), ["Content-Type"] = "application/json"}, body)
end
