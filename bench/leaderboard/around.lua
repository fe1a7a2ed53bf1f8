-- Around-me: the five rows above and below a random seeded player, and the player's own row.
dofile(os.getenv("LB_LUA_DIR") .. "/common.lua")
request = function()
  return wrk.format("GET", "/v1/players/" .. player_id(math.random(0, players - 1)) .. "/around?above=5&below=5")
end
