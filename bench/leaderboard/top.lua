-- Top pages: the first page of 50 rows, as the popup reads it.
dofile(os.getenv("LB_LUA_DIR") .. "/common.lua")
request = function() return wrk.format("GET", "/v1/top?limit=50") end
