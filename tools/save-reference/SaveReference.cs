// Reference program for the save file "CharacterData": the record classes as the game persists
// them, written and read with the .NET BinaryFormatter (mono). It makes the test fixtures and
// checks our own codec from the other side:
//   SaveReference.exe new OUT      a new player's record
//   SaveReference.exe full OUT     a fully populated record (nulls, several packs, long lists)
//   SaveReference.exe defaults OUT every sub-record at its defaults: empty lists and an empty
//                                  dictionary, and one list shared by two members
//   SaveReference.exe dump FILE    read FILE with BinaryFormatter and print its values
//   SaveReference.exe copy IN OUT  read IN and write it again with BinaryFormatter
// Dump prints the same lines as `velmora-save dump`, so the two sides compare as text.
// Compiled as the assembly "Velmora" (version 1.0.0.0), the library name our writer uses.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

public enum ELanguage { EN, CN, HK, JA, KO, FR, DE, IT, PT, ES, RU, ID, TR, AR }
public enum ESignInState { NotSignIn, CanSignIn, AlreadySignIn }
public enum ELevelType { Normal, Space, Football, Mirror, Hard, Glass, Dark, Kill, Small }

[Serializable]
public class LoginDayData {
    public int _timeYear;
    public int _timeMonth;
    public int _timeDay;
}

[Serializable]
public class SNewbieGuideInfo {
    public bool _unlockGun;
    public bool _unlockReducer;
    public bool _unlockPotion;
}

[Serializable]
public class SLevelUnlockInfo {
    public int _curLevelIndex = 0;
    public int _cardIndex = -1;
    public int _moneyBoxIndex = -1;
}

[Serializable]
public class SItemData {
    public int _gunNum;
    public int _reducerNum;
    public int _potionNum;
}

[Serializable]
public class SSkinArchiveInfo {
    public int _curSkinID = 1;
    public int _curSkinColorindex;
    public List<int> _skinUnlockList = new List<int>();
    public float _SkinProgress;
    public int _SkinDropIndex;
}

[Serializable]
public class STrailingArchiveInfo {
    public int _curTrailingID;
    public List<int> _trailingUnlockList = new List<int>();
    public List<int> _trailingShowList = new List<int>();
    public int _tryOutIndex;
}

[Serializable]
public class SSkillArchiveInfo {
    public int _level = 1;
    public float _coolDown;
}

[Serializable]
public class SPlotPackageArchiveInfo {
    public int _unlockParam;
    public int _curLevelIndex;
    public int _maxPlayLevel;
    public int _levelIndexData;
    public bool _isCashing;
}

[Serializable]
public class SSignInData {
    public List<ESignInState> _signInState;
    public int _timeYear;
    public int _timeMonth;
    public int _timeDay;
    public int _yetSignInNumber;
    public int _loginNumber;
    public int _oneDayNumber;
}

[Serializable]
public class ArchivedData_Character {
    public double _recordMinute;
    public bool _isAudio = true;
    public bool _isAudioBGM = true;
    public int _languageIndex;
    public ELanguage _textLanguageType = ELanguage.CN;
    public bool _textPlotUnlocked;
    public int _gameNumber;
    public int _loginDayNumber;
    public int _adPlayNumber;
    public LoginDayData _loginDayData;
    public int _levelIndexData;
    public int _windowsADIdentifier;
    public bool _isGetAgeVerification;
    public int _moneyNumber;
    public bool _isVibrate;
    public int _isRateUs;
    public SNewbieGuideInfo _guideInfo;
    public SLevelUnlockInfo _levelUnlockInfo;
    public SItemData _itemData;
    public int _keyNumber;
    public int _openRewardNumber;
    public bool _isPlotTips;
    public SSkinArchiveInfo _skinArchiveInfo;
    public STrailingArchiveInfo _TrailingArchiveInfo;
    public List<SSkillArchiveInfo> _skillArchiveInfoList;
    public Dictionary<ELevelType, SPlotPackageArchiveInfo> _plotPackageArchiveInfoDic;
    public SSignInData _signInData;
    public List<int> _taskUidList;
    public int _ageLimitState;
}

public static class SaveReference {
    static ArchivedData_Character NewPlayer() {
        var r = new ArchivedData_Character();
        r._recordMinute = 29456789.25;
        r._moneyNumber = 100;
        r._loginDayNumber = 1;
        r._loginDayData = new LoginDayData { _timeYear = 2026, _timeMonth = 1, _timeDay = 31 };
        return r;
    }

    static ArchivedData_Character Full() {
        var r = new ArchivedData_Character();
        r._recordMinute = 29456789.25;
        r._isAudio = false;
        r._isAudioBGM = true;
        r._languageIndex = 13;
        r._textLanguageType = ELanguage.AR;
        r._textPlotUnlocked = true;
        r._gameNumber = 1234;
        r._loginDayNumber = 57;
        r._adPlayNumber = 88;
        r._loginDayData = new LoginDayData { _timeYear = 2026, _timeMonth = 12, _timeDay = 31 };
        r._levelIndexData = 140;
        r._windowsADIdentifier = -7;
        r._isGetAgeVerification = true;
        r._moneyNumber = 2147483000;
        r._isVibrate = true;
        r._isRateUs = -1;
        r._guideInfo = new SNewbieGuideInfo { _unlockGun = true, _unlockReducer = false, _unlockPotion = true };
        r._levelUnlockInfo = new SLevelUnlockInfo { _curLevelIndex = 141, _cardIndex = 3, _moneyBoxIndex = -1 };
        r._itemData = null;
        r._keyNumber = 2;
        r._openRewardNumber = 9;
        r._isPlotTips = true;
        var skin = new SSkinArchiveInfo { _curSkinID = 12, _curSkinColorindex = 3, _SkinProgress = 0.625f, _SkinDropIndex = 4 };
        for (int i = 1; i <= 40; i++) skin._skinUnlockList.Add(i * 3);
        r._skinArchiveInfo = skin;
        var trail = new STrailingArchiveInfo { _curTrailingID = 5, _tryOutIndex = 2 };
        for (int i = 0; i < 17; i++) trail._trailingUnlockList.Add(100 + i);
        trail._trailingShowList = null;
        r._TrailingArchiveInfo = trail;
        r._skillArchiveInfoList = new List<SSkillArchiveInfo>();
        float[] cool = { 0f, 12.5f, 0.1f, 3.75f, 1e-7f };
        for (int i = 0; i < 5; i++) r._skillArchiveInfoList.Add(new SSkillArchiveInfo { _level = i + 1, _coolDown = cool[i] });
        r._skillArchiveInfoList.Add(null);
        r._plotPackageArchiveInfoDic = new Dictionary<ELevelType, SPlotPackageArchiveInfo>();
        r._plotPackageArchiveInfoDic[ELevelType.Kill] = new SPlotPackageArchiveInfo { _unlockParam = 3, _curLevelIndex = 7, _maxPlayLevel = 9, _levelIndexData = 6, _isCashing = true };
        r._plotPackageArchiveInfoDic[ELevelType.Space] = new SPlotPackageArchiveInfo { _unlockParam = 1, _curLevelIndex = 2, _maxPlayLevel = 2, _levelIndexData = 1 };
        r._plotPackageArchiveInfoDic[ELevelType.Mirror] = null;
        r._plotPackageArchiveInfoDic[ELevelType.Small] = new SPlotPackageArchiveInfo { _unlockParam = 0, _curLevelIndex = 0, _maxPlayLevel = 0, _levelIndexData = 0 };
        var sign = new SSignInData { _timeYear = 2026, _timeMonth = 12, _timeDay = 30, _yetSignInNumber = 3, _loginNumber = 4, _oneDayNumber = 1 };
        sign._signInState = new List<ESignInState> { ESignInState.AlreadySignIn, ESignInState.AlreadySignIn, ESignInState.AlreadySignIn,
            ESignInState.CanSignIn, ESignInState.NotSignIn, ESignInState.NotSignIn, ESignInState.NotSignIn };
        r._signInData = sign;
        r._taskUidList = new List<int>();
        for (int i = 0; i < 300; i++) r._taskUidList.Add(1000 + i * 7);
        r._ageLimitState = 2;
        return r;
    }

    static ArchivedData_Character Defaults() {
        var r = new ArchivedData_Character();
        r._recordMinute = 0.5;
        r._loginDayData = new LoginDayData();
        r._guideInfo = new SNewbieGuideInfo();
        r._levelUnlockInfo = new SLevelUnlockInfo();
        r._itemData = new SItemData();
        r._skinArchiveInfo = new SSkinArchiveInfo();
        r._TrailingArchiveInfo = new STrailingArchiveInfo();
        r._TrailingArchiveInfo._trailingUnlockList.Add(7);
        r._TrailingArchiveInfo._trailingShowList = r._TrailingArchiveInfo._trailingUnlockList;
        r._skillArchiveInfoList = new List<SSkillArchiveInfo>();
        r._plotPackageArchiveInfoDic = new Dictionary<ELevelType, SPlotPackageArchiveInfo>();
        r._signInData = new SSignInData { _signInState = new List<ESignInState>() };
        r._taskUidList = new List<int>();
        return r;
    }

    // The text that reads back to the same value with the fewest digits, as our dump writes it.
    // mono's "R" tries 15 digits and then gives 17, where 16 may suffice.
    static string F(double v) {
        string r = v.ToString("R", CultureInfo.InvariantCulture);
        string g16 = v.ToString("G16", CultureInfo.InvariantCulture);
        if (r.Length > g16.Length && double.Parse(g16, CultureInfo.InvariantCulture) == v) r = g16;
        return Norm(r);
    }
    static string F(float v) { return Norm(v.ToString("R", CultureInfo.InvariantCulture)); }
    static string Norm(string text) { return text.Replace('E', 'e'); }
    static string B(bool v) { return v ? "true" : "false"; }

    static void IntList(StringBuilder o, string name, List<int> l) {
        if (l == null) { o.Append(name).Append("=null\n"); return; }
        o.Append(name).Append(".count=").Append(l.Count).Append('\n');
        for (int i = 0; i < l.Count; i++) o.Append(name).Append('[').Append(i).Append("]=").Append(l[i]).Append('\n');
    }

    static void Line(StringBuilder o, string name, object v) { o.Append(name).Append('=').Append(v).Append('\n'); }

    static string Dump(ArchivedData_Character r) {
        var o = new StringBuilder();
        Line(o, "_recordMinute", F(r._recordMinute));
        Line(o, "_isAudio", B(r._isAudio));
        Line(o, "_isAudioBGM", B(r._isAudioBGM));
        Line(o, "_languageIndex", r._languageIndex);
        Line(o, "_textLanguageType", (int)r._textLanguageType);
        Line(o, "_textPlotUnlocked", B(r._textPlotUnlocked));
        Line(o, "_gameNumber", r._gameNumber);
        Line(o, "_loginDayNumber", r._loginDayNumber);
        Line(o, "_adPlayNumber", r._adPlayNumber);
        if (r._loginDayData == null) Line(o, "_loginDayData", "null");
        else {
            Line(o, "_loginDayData._timeYear", r._loginDayData._timeYear);
            Line(o, "_loginDayData._timeMonth", r._loginDayData._timeMonth);
            Line(o, "_loginDayData._timeDay", r._loginDayData._timeDay);
        }
        Line(o, "_levelIndexData", r._levelIndexData);
        Line(o, "_windowsADIdentifier", r._windowsADIdentifier);
        Line(o, "_isGetAgeVerification", B(r._isGetAgeVerification));
        Line(o, "_moneyNumber", r._moneyNumber);
        Line(o, "_isVibrate", B(r._isVibrate));
        Line(o, "_isRateUs", r._isRateUs);
        if (r._guideInfo == null) Line(o, "_guideInfo", "null");
        else {
            Line(o, "_guideInfo._unlockGun", B(r._guideInfo._unlockGun));
            Line(o, "_guideInfo._unlockReducer", B(r._guideInfo._unlockReducer));
            Line(o, "_guideInfo._unlockPotion", B(r._guideInfo._unlockPotion));
        }
        if (r._levelUnlockInfo == null) Line(o, "_levelUnlockInfo", "null");
        else {
            Line(o, "_levelUnlockInfo._curLevelIndex", r._levelUnlockInfo._curLevelIndex);
            Line(o, "_levelUnlockInfo._cardIndex", r._levelUnlockInfo._cardIndex);
            Line(o, "_levelUnlockInfo._moneyBoxIndex", r._levelUnlockInfo._moneyBoxIndex);
        }
        if (r._itemData == null) Line(o, "_itemData", "null");
        else {
            Line(o, "_itemData._gunNum", r._itemData._gunNum);
            Line(o, "_itemData._reducerNum", r._itemData._reducerNum);
            Line(o, "_itemData._potionNum", r._itemData._potionNum);
        }
        Line(o, "_keyNumber", r._keyNumber);
        Line(o, "_openRewardNumber", r._openRewardNumber);
        Line(o, "_isPlotTips", B(r._isPlotTips));
        if (r._skinArchiveInfo == null) Line(o, "_skinArchiveInfo", "null");
        else {
            var s = r._skinArchiveInfo;
            Line(o, "_skinArchiveInfo._curSkinID", s._curSkinID);
            Line(o, "_skinArchiveInfo._curSkinColorindex", s._curSkinColorindex);
            IntList(o, "_skinArchiveInfo._skinUnlockList", s._skinUnlockList);
            Line(o, "_skinArchiveInfo._SkinProgress", F(s._SkinProgress));
            Line(o, "_skinArchiveInfo._SkinDropIndex", s._SkinDropIndex);
        }
        if (r._TrailingArchiveInfo == null) Line(o, "_TrailingArchiveInfo", "null");
        else {
            var t = r._TrailingArchiveInfo;
            Line(o, "_TrailingArchiveInfo._curTrailingID", t._curTrailingID);
            IntList(o, "_TrailingArchiveInfo._trailingUnlockList", t._trailingUnlockList);
            IntList(o, "_TrailingArchiveInfo._trailingShowList", t._trailingShowList);
            Line(o, "_TrailingArchiveInfo._tryOutIndex", t._tryOutIndex);
        }
        if (r._skillArchiveInfoList == null) Line(o, "_skillArchiveInfoList", "null");
        else {
            var l = r._skillArchiveInfoList;
            Line(o, "_skillArchiveInfoList.count", l.Count);
            for (int i = 0; i < l.Count; i++) {
                string n = "_skillArchiveInfoList[" + i + "]";
                if (l[i] == null) { Line(o, n, "null"); continue; }
                Line(o, n + "._level", l[i]._level);
                Line(o, n + "._coolDown", F(l[i]._coolDown));
            }
        }
        if (r._plotPackageArchiveInfoDic == null) Line(o, "_plotPackageArchiveInfoDic", "null");
        else {
            var d = r._plotPackageArchiveInfoDic;
            Line(o, "_plotPackageArchiveInfoDic.count", d.Count);
            var keys = new List<ELevelType>(d.Keys);
            keys.Sort((a, b) => ((int)a).CompareTo((int)b));
            foreach (var k in keys) {
                string n = "_plotPackageArchiveInfoDic[" + (int)k + "]";
                var p = d[k];
                if (p == null) { Line(o, n, "null"); continue; }
                Line(o, n + "._unlockParam", p._unlockParam);
                Line(o, n + "._curLevelIndex", p._curLevelIndex);
                Line(o, n + "._maxPlayLevel", p._maxPlayLevel);
                Line(o, n + "._levelIndexData", p._levelIndexData);
                Line(o, n + "._isCashing", B(p._isCashing));
            }
        }
        if (r._signInData == null) Line(o, "_signInData", "null");
        else {
            var s = r._signInData;
            if (s._signInState == null) Line(o, "_signInData._signInState", "null");
            else {
                Line(o, "_signInData._signInState.count", s._signInState.Count);
                for (int i = 0; i < s._signInState.Count; i++) Line(o, "_signInData._signInState[" + i + "]", (int)s._signInState[i]);
            }
            Line(o, "_signInData._timeYear", s._timeYear);
            Line(o, "_signInData._timeMonth", s._timeMonth);
            Line(o, "_signInData._timeDay", s._timeDay);
            Line(o, "_signInData._yetSignInNumber", s._yetSignInNumber);
            Line(o, "_signInData._loginNumber", s._loginNumber);
            Line(o, "_signInData._oneDayNumber", s._oneDayNumber);
        }
        IntList(o, "_taskUidList", r._taskUidList);
        Line(o, "_ageLimitState", r._ageLimitState);
        return o.ToString();
    }

    static void Write(ArchivedData_Character r, string path) {
        using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, r);
    }

    static ArchivedData_Character Read(string path) {
        using (var f = File.OpenRead(path)) return (ArchivedData_Character)new BinaryFormatter().Deserialize(f);
    }

    public static int Main(string[] args) {
        try {
            if (args.Length == 2 && args[0] == "new") { Write(NewPlayer(), args[1]); return 0; }
            if (args.Length == 2 && args[0] == "full") { Write(Full(), args[1]); return 0; }
            if (args.Length == 2 && args[0] == "defaults") { Write(Defaults(), args[1]); return 0; }
            if (args.Length == 2 && args[0] == "shared") {
                // Exit 0 when the two trail lists of FILE are one object.
                var t = Read(args[1])._TrailingArchiveInfo;
                return t != null && t._trailingShowList != null && ReferenceEquals(t._trailingShowList, t._trailingUnlockList) ? 0 : 3;
            }
            if (args.Length == 2 && args[0] == "dump") {
                var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
                stdout.NewLine = "\n";
                stdout.Write(Dump(Read(args[1])));
                stdout.Flush();
                return 0;
            }
            if (args.Length == 3 && args[0] == "copy") { Write(Read(args[1]), args[2]); return 0; }
        } catch (Exception e) {
            Console.Error.WriteLine("SaveReference: " + e.GetType().Name + ": " + e.Message);
            return 2;
        }
        Console.Error.WriteLine("usage: SaveReference.exe new|full|defaults OUT | dump FILE | shared FILE | copy IN OUT");
        return 1;
    }
}
