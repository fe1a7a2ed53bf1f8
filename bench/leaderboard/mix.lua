-- What players do: 90% the popup's reads (popup.lua), 10% durable submissions, each from a
-- different random player.
dofile(os.getenv("LB_LUA_DIR") .. "/popup.lua")
request = function()
  if math.random(1, 10) == 1 then
    local i = math.random(0, players - 1)
    local body = string.format('{"n":"m%d","l":20,"s":"HARD","w":%d}', math.random(0, 99999999), 60)
    return wrk.format("POST", "/v1/players/" .. player_id(i) .. "/progress",
      {["Authorization"] = "Bearer " .. player_token(i), ["Content-Type"] = "application/json"}, body)
  end
  return popup_read()
end
