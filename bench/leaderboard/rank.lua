-- Rank reads: the row and rank of a random seeded player.
dofile(os.getenv("LB_LUA_DIR") .. "/common.lua")
request = function()
  return wrk.format("GET", "/v1/players/" .. player_id(math.random(0, players - 1)))
end
