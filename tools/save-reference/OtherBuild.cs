// Writes the save record as another build of the game might have laid it out: another assembly
// name, members in another order, some missing and some extra. Our reader must load it by
// member name, leaving the missing members at their defaults. (The fixture is committed; this
// program is kept to show where it came from.)
//   OtherBuild.exe OUT
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;


[Serializable]
public class SSkinArchiveInfo {
    public List<int> _skinUnlockList = new List<int> { 4, 5 };
    public int _curSkinID = 9;
    public string _skinName = "extra";
}

[Serializable]
public class ArchivedData_Character {
    public int _gameNumber = 42;
    public string _playerName = "not ours";
    public long _bigCounter = 1L << 40;
    public int _moneyNumber = 77;
    public SSkinArchiveInfo _skinArchiveInfo = new SSkinArchiveInfo();
    public bool _isAudio = false;
    public double[] _history = { 1.5, 2.5 };
}

public static class OtherBuild {
    public static int Main(string[] args) {
        if (args.Length != 1) return 1;
        using (var f = File.Create(args[0])) new BinaryFormatter().Serialize(f, new ArchivedData_Character());
        return 0;
    }
}
