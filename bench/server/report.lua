-- A distinct report of typical length per request, so every row is real work.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

local counter = 0
local filler = string.rep("The+kart+drifts+off+the+track+at+the+third+bend.+", 4)

request = function()
  counter = counter + 1
  return wrk.format(nil, nil, nil, "report=" .. filler .. "id+" .. counter)
end
