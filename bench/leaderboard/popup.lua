-- The popup's three reads for one player, in turn: its rank, the top page, the rows around it.
dofile(os.getenv("LB_LUA_DIR") .. "/common.lua")
popup_step = 0
popup_player = 0
function popup_read()
  popup_step = popup_step % 3 + 1
  if popup_step == 1 then
    popup_player = math.random(0, players - 1)
    return wrk.format("GET", "/v1/players/" .. player_id(popup_player))
  elseif popup_step == 2 then
    return wrk.format("GET", "/v1/top?limit=50")
  end
  return wrk.format("GET", "/v1/players/" .. player_id(popup_player) .. "/around?above=5&below=5")
end
request = popup_read
